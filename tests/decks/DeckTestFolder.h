#pragma once

#include "platform/testing/SandboxContainer.h"

#include <filesystem>
#include <string>
#include <vector>

// A temporary app container for one deck test: Documents in a fresh folder, the preferences and
// analytics emptied, the log captured, and the bundle either the built one (with the built-in
// deck) or an empty folder of the test's own. Decks are made by SQL on the deck schema.
class DeckTestFolder final {
  public:
    enum class BundleKind { Built, Empty };
    explicit DeckTestFolder(BundleKind bundle = BundleKind::Built);
    ~DeckTestFolder();
    DeckTestFolder(const DeckTestFolder&) = delete;
    DeckTestFolder& operator=(const DeckTestFolder&) = delete;

    std::filesystem::path documents() const;
    std::filesystem::path shopFolder(const std::string& name) const;
    std::filesystem::path userFolder(const std::string& name) const;
    const std::filesystem::path& root() const { return sandbox.root(); }
    const std::vector<std::string>& log() const { return lines; }
    bool logContains(const std::string& text) const;

    // A deck database in `directory` with the schema and then `sql` run on it.
    static void makeDatabase(const std::filesystem::path& directory, const std::string& sql);
    // SQL for a deck: its meta row, the five suites, and the first `cardsPerSuite` cards of each
    // suite with the fixed ids and pictures named "p<id>.png".
    static std::string deckSQL(unsigned deckID, const std::string& name, const std::string& productID,
                               unsigned cardsPerSuite = 2);
    static std::vector<unsigned> cardIDs(unsigned cardsPerSuite);
    // Writes a small file for each card picture of the deck (ids from cardIDs).
    static void addPictures(const std::filesystem::path& directory, unsigned cardsPerSuite);
    static void writeFile(const std::filesystem::path& file, const std::string& bytes = "picture");
    // A value of a column of the deck database in `directory`.
    static std::string query(const std::filesystem::path& directory, const std::string& sql);

  private:
    testing::SandboxContainer sandbox;
    std::vector<std::string> lines;
};
