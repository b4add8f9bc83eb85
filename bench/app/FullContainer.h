#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Builds the container of a well-used install through the app's own calls: 20 shop decks
// installed from packages, 10 complete user decks, saved spreads spread over the past year (the
// newest few forecast spreads of this week and the next), and a year of statistics logs (three
// draws a day); when asked, the user's name, the service's account it is signed in to and the
// readers' videos seen. Points
// Container::shared() at it; the built bundle holds the built-in deck.
class FullContainer final {
  public:
    struct Contents {
        std::size_t shopDecks = 20;
        std::size_t userDecks = 10;
        std::size_t savedSpreads = 1000;
        std::size_t forecastSpreads = 8;
        std::size_t statisticsLogs = 1095;
        bool limitSavedSpreads = true;
        struct Account {
            std::string email;
            std::string password;
            std::string groups;
        };
        std::optional<Account> account;
        // The user's name, which the numerology screens need beside the birth date.
        std::optional<std::string> fullName;
        // The readers' introduction videos (by id) that have played by themselves the first time.
        std::vector<std::string> seenReaderVideos;
    };

    FullContainer(std::filesystem::path root, const Contents& contents);
    FullContainer(const FullContainer&) = delete;
    FullContainer& operator=(const FullContainer&) = delete;

    const std::filesystem::path& root() const { return folder; }
    static std::filesystem::path bundle();

  private:
    void addShopDecks(std::size_t count);
    void addUserDecks(std::size_t count);
    void addSavedSpreads(std::size_t count, std::size_t forecasts);
    void addStatisticsLogs(std::size_t count);

    std::filesystem::path folder;
};
