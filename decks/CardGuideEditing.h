#pragma once

#include <memory>

class TarotCard;
class TarotDeck;

// What the card viewer hands to the guide editor it opens for a card of a user deck; the deck
// editor's guide screen takes it, so the viewer needs nothing of the editor.
class CardGuideEditing {
  public:
    virtual ~CardGuideEditing() = default;
    virtual void setEditCard(std::shared_ptr<TarotCard> card) = 0;
    virtual void setDeck(std::shared_ptr<TarotDeck> deck) = 0;
};
