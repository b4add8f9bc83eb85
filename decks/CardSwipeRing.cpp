/*
 * Builds the ring of one card across the installed decks. The constructor seeds it with the viewed
 * card. readOtherDecks, called while that is the only entry, sorts the decks, reads each other
 * deck's copy on a background queue and posts the result to the main thread. There add() splices
 * the viewed entry in at the place the read chose, and step() then walks the ring with
 * wrap-around.
 */
#include "decks/CardSwipeRing.h"

#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace {

foundation::DispatchQueue& ringReadingQueue() {
    // One queue serves every ring; it is made on first use and named after the app's bundle
    // identifier.
    static foundation::DispatchQueue queue(foundation::Bundle::main().identifier() + ".card.ring",
                                           foundation::WorkAtExit::Drop);
    return queue;
}

} // namespace

CardSwipeRing::CardSwipeRing(const std::shared_ptr<TarotCard>& viewCard,
                             std::shared_ptr<ui::Image> viewedPicture, Text text)
    : shownText(text) {
    if (viewCard) {
        ring.push_back({std::move(viewedPicture), textOf(*viewCard, text), viewCard});
    }
}

void CardSwipeRing::readOtherDecks(std::function<void(OtherDecks)> read) const {
    // Reads only for a ring of exactly the viewed card: an empty ring has no card to look up, and
    // a widened ring has already been read.
    if (ring.size() != 1) {
        return;
    }
    TarotDecks::DeckList decks = TarotDecks::getInstance().installed();
    const TarotCard& viewCard = *ring.front().card;
    const TarotDeck* own = viewCard.tarotDeck.get();
    std::stable_sort(decks.begin(), decks.end(), [own](const auto& a, const auto& b) {
        if (a->genreID != b->genreID) {
            return a->genreID < b->genreID;
        }
        return a.get() == own && b.get() != own;
    });
    const std::optional<std::uint32_t> ownID = own ? std::optional(own->deckID) : std::nullopt;
    const bool pictured = ring.front().picture != nullptr;
    // Only IDs, flags and the sorted deck list go to the queue, so the worker never touches the
    // ring itself.
    ringReadingQueue().async([decks = std::move(decks), ownID, cardID = viewCard.cardID, pictured,
                              text = shownText, read = std::move(read)] {
        OtherDecks others;
        bool placed = false;
        for (const auto& deck : decks) {
            if (deck->deckID == ownID) {
                // The own deck's copy is not read again. Its slot marks where add() will insert
                // the viewed entry, but only when that entry has a picture; otherwise viewedAt
                // stays 0 and the viewed card goes first.
                if (pictured && !placed) {
                    others.viewedAt = others.entries.size();
                    placed = true;
                }
                continue;
            }
            auto copy = TarotCard::initWithCardID(deck, cardID);
            const auto path = copy ? copy->picturePath() : std::filesystem::path();
            auto picture = path.empty() ? nullptr : ui::Image::fromFile(path);
            // A deck whose copy is missing or has no readable picture adds no entry.
            if (picture) {
                others.entries.push_back({std::move(picture), textOf(*copy, text), copy});
            }
        }
        if (!placed) {
            others.viewedAt = 0;
        }
        foundation::DispatchQueue::main(
            [others = std::move(others), read = std::move(read)]() mutable { read(std::move(others)); });
    });
}

void CardSwipeRing::add(OtherDecks others) {
    if (ring.size() != 1) {
        return;
    }
    Entry viewedEntry = std::move(ring.front());
    ring = std::move(others.entries);
    // Clamped so an out-of-range index appends the viewed card. For example, 3 others with
    // viewedAt 1 give a ring of 4 with the viewed card at 1.
    viewed = std::min(others.viewedAt, ring.size());
    ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(viewed), std::move(viewedEntry));
}

std::size_t CardSwipeRing::step(std::size_t from, int direction) const {
    if (ring.empty()) {
        return 0;
    }
    if (direction < 0) {
        // Wraps at both ends: with 4 entries, back from 0 gives 3 and forward from 3 gives 0.
        return from == 0 ? ring.size() - 1 : from - 1;
    }
    return from + 1 >= ring.size() ? 0 : from + 1;
}

void CardSwipeRing::rereadViewedText() {
    if (viewed < ring.size() && ring[viewed].card) {
        ring[viewed].text = textOf(*ring[viewed].card, shownText);
    }
}

std::string CardSwipeRing::textOf(const TarotCard& card, Text text) {
    if (text == Text::Day) {
        // A card without a day text shows an empty string.
        return card.getDayInterpretation().value_or(std::string());
    }
    return card.getGeneralInterpretation();
}
