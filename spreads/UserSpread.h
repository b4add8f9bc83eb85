#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SpreadTemplate;
class TarotCard;
class TarotDeck;
class TarotReader;
class TarotReading;
class TarotSpread;

// A spread in memory: the template and deck it is drawn with, its cards, question, notes, forecast
// data and links to the service. The one object the drawing flow hands from screen to screen, and
// the in-memory form of a saved spread (`savedObject`, stored by TarotSpreads). Owned by the
// screens that hold it; main thread.
class UserSpread final {
  public:
    std::uint32_t webid = 0; // the spread's id on the service; 0 when never uploaded
    std::string reference;
    std::shared_ptr<TarotDeck> deck;
    std::uint32_t category = 0;
    std::uint32_t type = 0;                        // template id
    std::vector<std::shared_ptr<TarotCard>> cards; // position order; empty until drawn
    bool reversals = false;
    std::string question;
    std::string notes;
    double created = 0; // seconds since 1970
    double lastEdit = 0;
    std::optional<std::vector<std::string>> numerology; // the spread numerology list of a forecast spread
    std::string timescale;                              // "yyyy-MM-dd" first day of a forecast spread
    std::shared_ptr<TarotReader> reader;
    std::optional<std::vector<std::shared_ptr<TarotReading>>> readings;
    std::shared_ptr<TarotSpread> savedObject; // the stored record; empty until saved

    // Whether `other` is this spread: the same object, or the same saved spread opened again from
    // another screen.
    bool isSameSpread(const UserSpread& other) const;
    // The readings ordered for this spread: those this object was told of, and those its saved
    // record lists now, which an order placed from any screen showing the spread adds to.
    std::vector<std::shared_ptr<TarotReading>> knownReadings() const;

    // The spread of a stored record (its reference is not copied).
    static std::shared_ptr<UserSpread> initWithSavedSpread(const std::shared_ptr<TarotSpread>& saved);

    // Stores the spread as a new saved spread and keeps the record as `savedObject`; false, and no
    // record kept, when the store could not take it. The flow calls it once per drawn spread.
    bool saveTofile();
    void updateNotes(const std::string& text);
    void updateQuestion(const std::string& text) { updateQuestionOnly(text); }
    void updateQuestionOnly(const std::string& text);
    // Draws all of the template's cards at once from the shuffled pile and logs the draw.
    void cardAutoPicker(const SpreadTemplate& spreadTemplate);

    // The cards of a card list "5,-17,80" in that deck ("-" marks a reversed card; an item that is
    // not a number gives card id 0). An empty list gives no cards.
    static std::vector<std::shared_ptr<TarotCard>>
    extractTarotCardsFromString(const std::string& cards, const std::shared_ptr<TarotDeck>& deck);
};
