#pragma once

#include "app/Database.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The read-only connection of one deck's `tarotdeck.sqlite`, with the statements compiled on it,
// opened on the first read and kept while the deck lives: a card is one row read on it, not an
// open, a schema read and a close. Owned by its TarotDeck. Any thread: a lock serialises the
// reads, and every statement is reset when a read ends, so no read transaction outlives it and
// the deck editor's writes (on connections of their own) are seen by the next read. A copy starts
// unopened, because a copied deck may be pointed at another directory.
class DeckDatabase final {
  public:
    DeckDatabase() = default;
    DeckDatabase(const DeckDatabase&) {}
    DeckDatabase& operator=(const DeckDatabase&) { return *this; }

    enum class Statements {
        One,     // a single statement: SQLite's own read transaction for it is the cheapest
        Several, // one read transaction around them all: one lock and one check for changes
    };

    // Runs `reading` on the connection to <directory>/tarotdeck.sqlite, opening it first when it
    // is not open on that directory; false, with the reason in `error`, when it cannot be opened.
    bool read(const std::string& directory, const std::function<void(DeckDatabase&)>& reading,
              std::string* error = nullptr, Statements statements = Statements::One);

    // Inside read(): the statement of that text, compiled on first use and kept; nullptr when it
    // does not compile.
    DatabaseStatement* prepared(const std::string& sql);
    // Inside read(): the message of the last failure on the connection, or empty.
    std::string lastError() const { return database.getLastErrorMsg().value_or(""); }

  private:
    std::mutex lock;
    std::optional<std::string> openDirectory;
    Database database;
    // Declared after the connection, so they are finalised before it closes.
    std::vector<std::pair<std::string, std::unique_ptr<DatabaseStatement>>> statements;
};
