/*
 * Exercises the sandbox Container, the main Bundle and Analytics against a TemporaryContainer
 * rooted in a scratch folder. The fixture holds Container::shared() by reference, so after
 * Container::setShared points the shared instance at another root, the same reference answers for
 * it. Tests that move it point it back at the temporary root before ending. Paths are checked by
 * where they lie under the root, including names that try to climb out of their folder.
 */
#include "platform/foundation/Container.h"

#include "FoundationTestSupport.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>
#include <sstream>

namespace foundation {
namespace {

namespace fs = std::filesystem;

// Members initialise in declaration order, so container exists before root refers into it.
class ContainerTest : public ::testing::Test {
  protected:
    testing::TemporaryContainer container;
    // A reference to the shared instance, which keeps answering after setShared reconfigures it.
    Container& sandbox = Container::shared();
    const fs::path& root = container.root();
};

TEST_F(ContainerTest, FoldersOfTheSandbox) {
    const std::pair<fs::path, fs::path> folders[] = {
        {sandbox.documents(), root / "Documents"},
        {sandbox.library(), root / "Library"},
        {sandbox.caches(), root / "Library" / "Caches"},
        {sandbox.preferences(), root / "Library" / "Preferences"},
        {sandbox.appGroup("group.Morvane.TodayForecasting"),
         root / "AppGroup" / "group.Morvane.TodayForecasting"},
    };
    // Every folder must exist as a directory once its path has been returned.
    for (const auto& [actual, expected] : folders) {
        EXPECT_EQ(actual, expected);
        EXPECT_TRUE(FileManager::isDirectory(actual)) << actual;
    }
    EXPECT_EQ(sandbox.keychainFile(), root / ".keychain");
    EXPECT_EQ(sandbox.bundleResources(), root / "Bundle");
    // Group names that climb out or are empty still resolve inside AppGroup, and asking with
    // Folder::Named gives the same path as the default.
    for (const char* unsafe : {"../Documents", "..", ""}) {
        EXPECT_TRUE(FileManager::isInside(root / "AppGroup", sandbox.appGroup(unsafe))) << unsafe;
        EXPECT_EQ(sandbox.appGroup(unsafe, Container::Folder::Named), sandbox.appGroup(unsafe)) << unsafe;
    }
}

// A cache names what lies in the container by its place within it, so a copy of the container
// elsewhere finds the same names; anything else keeps its whole path.
TEST_F(ContainerTest, CacheKeysNameTheContainersFilesByTheirPlaceInIt) {
    const std::string inside = sandbox.cacheKeyFor(root / "Documents" / "TarotDecks" / "a.shop");
    // A "." segment does not change the key.
    EXPECT_EQ(inside, sandbox.cacheKeyFor(root / "Documents" / "." / "TarotDecks" / "a.shop"));
    const fs::path elsewhere = root.string() + "-copy";
    // Moving the container to a copy keeps the key, because the key is the path's place within the
    // root.
    Container::setShared(elsewhere, elsewhere / "Bundle");
    EXPECT_EQ(sandbox.cacheKeyFor(elsewhere / "Documents" / "TarotDecks" / "a.shop"), inside);
    // A sibling whose name begins with the copy's name, and a path that climbs out with "..", both
    // lie outside, so their keys are their full path strings.
    const fs::path outside[] = {
        "/usr/share/pictures/card.png",
        elsewhere.string() + "-sibling/Documents/card.png",
        elsewhere / ".." / "card.png",
    };
    for (const auto& path : outside) {
        EXPECT_EQ(sandbox.cacheKeyFor(path), path.string());
        EXPECT_NE(sandbox.cacheKeyFor(path), inside);
    }
    // Restore the temporary root and remove the copy so later tests see the original container.
    Container::setShared(root, root / "Bundle");
    std::filesystem::remove_all(elsewhere);
}

TEST_F(ContainerTest, ICloudContainerExistsOnlyWhileSignedInAndStaysSignedIn) {
    EXPECT_FALSE(sandbox.isICloudSignedIn());
    EXPECT_FALSE(sandbox.iCloudContainer());
    sandbox.setICloudSignedIn(true);
    EXPECT_EQ(sandbox.iCloudContainer(), root / "iCloud");
    EXPECT_TRUE(FileManager::isDirectory(root / "iCloud"));
    // A fresh setShared on the same root stands for a relaunch, and the signed-in state outlives
    // it.
    Container::setShared(root, root / "Bundle"); // the next launch
    EXPECT_TRUE(sandbox.isICloudSignedIn());
    sandbox.setICloudSignedIn(false);
    // Signing out makes iCloudContainer empty again.
    EXPECT_FALSE(sandbox.iCloudContainer());
}

TEST_F(ContainerTest, BundleIdentityAndResources) {
    Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.identifier(), "com.morvane.Morvane");
    EXPECT_EQ(bundle.shortVersion(), "1.0");
    EXPECT_EQ(bundle.displayName(), "Morvane");
    EXPECT_EQ(bundle.name(), "Morvane");
    ASSERT_TRUE(FileManager::writeFileAtomically(root / "Bundle" / "sample.spread", "{}"));
    // A file placed just outside Bundle, so a name that climbed out with ".." would find it.
    ASSERT_TRUE(FileManager::writeFileAtomically(root / "secret", "x"));
    EXPECT_EQ(bundle.pathForResource("sample.spread"), root / "Bundle" / "sample.spread");
    // The name and the extension may be given separately and are joined with a dot.
    EXPECT_EQ(bundle.pathForResource("sample", "spread"), root / "Bundle" / "sample.spread");
    EXPECT_FALSE(bundle.pathForResource("missing.spread"));
    EXPECT_FALSE(bundle.pathForResource("../secret"));
    EXPECT_FALSE(bundle.pathForResource(".."));
}

TEST_F(ContainerTest, AnalyticsRecordsToMemoryAndToCaches) {
    // The manual clock fixes every record's time at 1700000000.
    Clock::shared().useManual(Date(1700000000));
    Analytics& analytics = Analytics::shared();
    // Cleared first so records from earlier tests do not shift the indices.
    analytics.clear();
    analytics.screen("Tarot Menu");
    analytics.event("User Preferences", "iCloud requested", "", 0);
    analytics.event("Notifications", "Received notification", "Remote notification", 3);
    auto records = analytics.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, AnalyticsKind::Screen);
    EXPECT_EQ(records[0].name, "Tarot Menu");
    EXPECT_EQ(records[2].label, "Remote notification");
    EXPECT_EQ(records[2].value, 3);
    EXPECT_EQ(records[2].time, Date(1700000000));

    // Each record is also written to caches/analytics.jsonl as one JSON object per line, in the
    // order recorded, with the event's action under "action" and the time as a number of seconds.
    std::istringstream lines(*FileManager::readFile(sandbox.caches() / "analytics.jsonl"));
    std::vector<Json> parsed;
    for (std::string line; std::getline(lines, line);) {
        parsed.push_back(*parseJson(line));
    }
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0], (Json{{"type", "screen"}, {"name", "Tarot Menu"}, {"time", 1700000000.0}}));
    EXPECT_EQ(jsonText(parsed[1]["action"]), "iCloud requested");
    EXPECT_EQ(jsonInteger(parsed[2]["value"]), 3);
    // clear empties the in-memory records.
    analytics.clear();
    EXPECT_TRUE(analytics.records().empty());
}

} // namespace
} // namespace foundation
