#include "decks/CardSwipeRing.h"

#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/ui/Image.h"

#include <algorithm>

CardSwipeRing::CardSwipeRing(const std::shared_ptr<TarotCard>& viewCard,
                             std::shared_ptr<ui::Image> viewedPicture, Text text)
    : shownText(text) {
    if (!viewCard) {
        return;
    }
    TarotDecks::DeckList decks = TarotDecks::getInstance().installed();
    const TarotDeck* own = viewCard->tarotDeck.get();
    std::stable_sort(decks.begin(), decks.end(), [own](const auto& a, const auto& b) {
        if (a->genreID != b->genreID) {
            return a->genreID < b->genreID;
        }
        return a.get() == own && b.get() != own;
    });
    bool found = false;
    for (const auto& deck : decks) {
        if (own && deck->deckID == own->deckID) {
            if (viewedPicture && !found) {
                viewed = ring.size();
                ring.push_back({viewedPicture, textOf(*viewCard, text), viewCard});
                found = true;
            }
            continue;
        }
        auto copy = TarotCard::initWithCardID(deck, viewCard->cardID);
        const auto path = copy ? copy->picturePath() : std::filesystem::path();
        auto picture = path.empty() ? nullptr : ui::Image::fromFile(path);
        if (!picture) {
            continue;
        }
        ring.push_back({std::move(picture), textOf(*copy, text), copy});
    }
    if (!found) {
        ring.insert(ring.begin(), {std::move(viewedPicture), textOf(*viewCard, text), viewCard});
        viewed = 0;
    }
}

std::size_t CardSwipeRing::step(std::size_t from, int direction) const {
    if (ring.empty()) {
        return 0;
    }
    if (direction < 0) {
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
        return card.getDayInterpretation().value_or(std::string());
    }
    return card.getGeneralInterpretation();
}
