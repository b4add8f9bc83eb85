#pragma once

// The names the card viewer and its iPad hosts talk through (posted on the main thread through the
// default centre, observed without a sender filter by hosts while they are shown).
namespace CardViewerNotifications {
// Object: the TarotCard tapped.
inline constexpr const char* CardDetailRequested = "CardDetailRequested";
// No object.
inline constexpr const char* CardDetailClose = "CardDetailClose";
// Object: the TarotCard to show full screen / the card shown full screen.
inline constexpr const char* CardFullScreenRequested = "CardFullScreenRequested";
inline constexpr const char* CardFullScreenClose = "CardFullScreenClose";
// Object: the bookmark's address (std::string) / the TarotCard of the bookmark page.
inline constexpr const char* CardBookmarkRequested = "CardBookmarkRequested";
inline constexpr const char* CardBookmarkClose = "CardBookmarkClose";
} // namespace CardViewerNotifications
