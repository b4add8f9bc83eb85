#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ObserverToken.h"
#include "tests/spreads/SpreadTestContainer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A fresh container with the shipped bundle for one test of the saved spreads or the statistics:
// the clock stands at 14 June 2017 10:00 in Europe/London, the store links record their calls,
// and the stores' announcements are counted.
class SpreadStoreTest : public testing::Test {
  protected:
    SpreadStoreTest();
    ~SpreadStoreTest() override;

    // "yyyy-MM-dd HH:mm:ss" in the test zone.
    static foundation::Date localDate(const std::string& text);
    static void settle();
    // Moves the clock on, firing the timers on the way.
    static void advance(double seconds);

    static std::filesystem::path spreadsFolder();
    static std::filesystem::path statsFolder();
    static std::filesystem::path cloudFolder();
    // Signs in to iCloud and turns the iCloud storage choice on or off.
    static void useICloud(bool on);
    // Makes the iCloud front list the container's documents now.
    static void listCloudDocuments();

    // A saved spread record created at `created`, with `changes` merged over it.
    static foundation::Json spreadRecord(foundation::Date created,
                                         const foundation::Json& changes = foundation::Json::object());
    // Writes the record as "<created second>.spread" into `folder`.
    static std::string writeSpread(const std::filesystem::path& folder, foundation::Date created,
                                   const foundation::Json& changes = foundation::Json::object());
    static foundation::Json readJson(const std::filesystem::path& file);
    static std::vector<std::string> filesIn(const std::filesystem::path& folder);

    int postsOf(const std::string& name) const;

    SpreadTestContainer container{SpreadTestContainer::Bundle::Shipped};
    // What the store links were asked, one text per call ("readings 12", "forecast 371", ...).
    std::vector<std::string> linkCalls;
    std::vector<std::pair<std::string, std::string>> popUps;

  private:
    std::map<std::string, int> posts;
    foundation::ObserverToken observer;
};
