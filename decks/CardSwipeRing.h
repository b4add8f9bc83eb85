#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TarotCard;
namespace ui {
class Image;
}

// The same card in every installed deck, in the order the card viewer and the full-screen card
// swipe through them: decks by genre, the viewed card's own deck first within its genre, the others
// of a genre in installed order. Each entry holds the deck's picture, text and card; a deck without
// the card or without a readable picture of it is left out. Made per showing with the viewed card
// alone; the other decks' copies are read on a queue, as the first look at a deck opens its
// database and reads its picture, which takes longer than a frame. Main thread.
class CardSwipeRing final {
  public:
    enum class Text { General, Day };

    struct Entry {
        std::shared_ptr<ui::Image> picture;
        std::string text;
        std::shared_ptr<TarotCard> card;
    };

    // The other decks' entries as read, and the place of the viewed card among them.
    struct OtherDecks {
        std::vector<Entry> entries;
        std::size_t viewedAt = 0;
    };

    // `viewedPicture` is the picture already on view for `viewCard` (empty when it could not be
    // read). When the viewed card's own deck is not installed (a user deck still being made), the
    // viewed card is put first so the text shown and the swipes still start from it.
    CardSwipeRing(const std::shared_ptr<TarotCard>& viewCard, std::shared_ptr<ui::Image> viewedPicture,
                  Text text);

    // Reads the viewed card in the other installed decks on the card ring queue; `read` gets them
    // on the main thread, for add().
    void readOtherDecks(std::function<void(OtherDecks)> read) const;
    void add(OtherDecks others);

    const std::vector<Entry>& entries() const { return ring; }
    std::size_t size() const { return ring.size(); }
    std::size_t viewedIndex() const { return viewed; }
    // The position one step on (+1) or back (-1), wrapping at either end.
    std::size_t step(std::size_t from, int direction) const;

    // Reads the viewed card's text from its card again, once its guide has been written.
    void rereadViewedText();

    static std::string textOf(const TarotCard& card, Text text);

  private:
    std::vector<Entry> ring;
    std::size_t viewed = 0;
    Text shownText;
};
