#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarotDeck;

// One template of the spread database, bound to the deck it will be drawn with (the deck is not
// stored in the database). A plain record made per use and owned by its caller; each read opens,
// queries and closes the database on the calling thread (the main thread).
class SpreadTemplate final {
  public:
    unsigned spreadID = 0;
    std::string title;
    unsigned category = 0;
    unsigned numcards = 0;
    std::string description;
    unsigned question = 0;  // 1 or 2: a question first; 3: a forecast's numerology set-up first
    unsigned numerType = 0; // 0 none, 1 week, 2 year, 3 month, 4 day
    std::optional<std::vector<std::string>> numerSequence; // "D"/"M", one per numerology position
    std::string layout;                                    // the layout text, parsed by the layout renderer
    unsigned priority = 0;
    std::shared_ptr<TarotDeck> deck;

    // The template with that id, or nullptr when the database cannot be opened or has no such row.
    static std::shared_ptr<SpreadTemplate> initWithDeck(unsigned spreadID, std::shared_ptr<TarotDeck> deck);
    // The templates with those ids that the database has, in that order, read through one opening
    // of the database (a screen listing several pays for one).
    static std::vector<std::shared_ptr<SpreadTemplate>> initWithDeck(const std::vector<unsigned>& spreadIDs,
                                                                     const std::shared_ptr<TarotDeck>& deck);
};
