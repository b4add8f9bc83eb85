#pragma once

#include <any>
#include <memory>

class TarotCard;
namespace ui {
class ViewController;
} // namespace ui

// What the iPad hosts of the card viewer hand the pages it asks them for (see
// CardViewerNotifications): the card's bookmark page and its full-screen picture.
namespace CardPageSegues {

// Gives `destination`, when it is a card's bookmark page or full-screen picture, the card it shows
// and, for the bookmark page, the address `sender` holds; false for any other screen.
bool prepare(const std::shared_ptr<ui::ViewController>& destination, const std::any& sender,
             const std::shared_ptr<TarotCard>& card);

} // namespace CardPageSegues
