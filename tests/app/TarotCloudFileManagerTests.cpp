/*
 * Tests how the cloud file front turns each list of document names from its store into
 * per-extension update and delete notifications, and how it answers name queries between lists.
 * The fixture turns every posted notification whose name starts with the cloud file prefix into
 * short text through describe, and keeps every log line through the log sink, so each test
 * compares plain strings. Most tests build a front over a store without a container and feed it
 * lists through report, which drains the main run loop so queued posts arrive before the
 * comparison. One test writes real files into a signed-in container so that the store itself
 * produces the lists.
 */
#include "TemporaryContainer.h"
#include "app/TarotCloudFileManager.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using foundation::Container;
using foundation::FileManager;
using foundation::NotificationCenter;
using foundation::RunLoop;
using Names = TarotCloudFileManager::FileNameSet;

namespace {

// "update spread: a.spread b.spread" or "delete clog: -" (no object).
std::string describe(const foundation::Notification& notification) {
    // Any name that does not start with the update prefix is rendered as a delete, so the suffix
    // is cut at the delete prefix's length.
    const std::string update = "TarotCloudFileOfTypeUpdate-";
    const std::string remove = "TarotCloudFileOfTypeDelete-";
    bool isUpdate = notification.name.starts_with(update);
    // For example, an update for "spread" carrying {"2.spread", "1.spread"} renders as "update
    // spread: 1.spread 2.spread", because names come out in the set's own order, not in the order
    // they were listed.
    std::string text = (isUpdate ? "update " : "delete ") +
                       notification.name.substr(isUpdate ? update.size() : remove.size()) + ":";
    // A post without an object, like the one deleteAllFilesOfType makes, renders as " -" after the
    // colon.
    if (!notification.object.has_value()) {
        return text + " -";
    }
    // any_cast to a reference throws std::bad_any_cast if the object holds some other type, which
    // fails the test instead of silently dropping names.
    for (const std::string& name : std::any_cast<const Names&>(notification.object)) {
        text += " " + name;
    }
    return text;
}

class TarotCloudFileManagerTest : public testing::Test {
  protected:
    // The sink and observer are installed before any front exists, so the posts and the "iCloud
    // Disabled" line from a front's set-up are captured. The observer is registered with an empty
    // name, and the lambda keeps only cloud file notifications.
    void SetUp() override {
        foundation::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        observer =
            NotificationCenter::defaultCenter().addObserver("", [this](const foundation::Notification& n) {
                if (n.name.starts_with("TarotCloudFileOfType")) {
                    posts.push_back(describe(n));
                }
            });
    }
    // The front goes first so nothing new is queued, then the main run loop is reset so leftover
    // work does not reach the next test, and last the sink that captures this is removed.
    void TearDown() override {
        front.reset();
        RunLoop::main().reset();
        foundation::Log::setSink({});
    }

    // A front whose store has no iCloud container: the lists it handles are the ones a test hands it.
    void makeDetachedFront() {
        // The store's container lookup always answers nullopt, so the only lists the front sees
        // are the ones handed to it through report.
        front =
            TarotCloudFileManager::create(services::CloudDocumentStore::create([] { return std::nullopt; }));
        // Set-up work is drained and its posts are dropped, so a test sees only what its own lists
        // cause. Log lines are kept, because one test checks the set-up message.
        RunLoop::main().runUntilIdle();
        posts.clear();
    }

    // The names go in as the second argument, with an empty first one. Because posts are cleared
    // first, the result holds only what this one list caused.
    std::vector<std::string> report(const std::vector<std::string>& names) {
        posts.clear();
        front->cloudStoreFilesChanged({}, names);
        RunLoop::main().runUntilIdle();
        return posts;
    }

    // Substring match over every line captured since the last clear of logLines.
    bool logged(const std::string& fragment) const {
        for (const std::string& line : logLines) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Built with the fixture and before SetUp, so the sandbox, time zone and clock are in place
    // before any front is created.
    TemporaryContainer container;
    std::shared_ptr<TarotCloudFileManager> front;
    std::vector<std::string> posts;
    std::vector<std::string> logLines;
    foundation::ObserverToken observer;
};

// Each case starts from a new detached front and reports its earlier lists to set the known names.
// Only the posts from the last list are compared. The expectations show update posts ahead of
// delete posts and types in sorted extension order. An update carries every current name of the
// type; a delete carries only the dropped names.
TEST_F(TarotCloudFileManagerTest, AnnouncesWhatEachListAddsAndDrops) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> earlier;
        std::vector<std::string> list;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"first list announces every extension, deletes nothing",
         {},
         {"2.spread", "1.clog", "1.spread", "tarotcard.stats"},
         {"update clog: 1.clog", "update spread: 1.spread 2.spread", "update stats: tarotcard.stats"}},
        {"an empty first list announces nothing", {}, {}, {}},
        {"an equal list posts nothing", {{"1.spread", "1.clog"}}, {"1.clog", "1.spread"}, {}},
        {"two spreads added and a clog dropped: the update comes first, with every spread",
         {{"1.spread", "1.clog", "2.clog"}},
         {"1.spread", "2.clog", "2.spread", "3.spread"},
         {"update spread: 1.spread 2.spread 3.spread", "delete clog: 1.clog"}},
        {"three spreads dropped in one delete",
         {{"1.spread", "2.spread", "3.spread", "4.spread"}},
         {"4.spread"},
         {"delete spread: 1.spread 2.spread 3.spread"}},
        {"a name without an extension is filed under the empty one", {}, {"README"}, {"update : README"}},
        {"a name dropped and listed again is announced again",
         {{"1.spread", "2.spread"}, {"2.spread"}},
         {"1.spread", "2.spread"},
         {"update spread: 1.spread 2.spread"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new front per case, so names known in one case do not leak into the next.
        makeDetachedFront();
        for (const auto& list : c.earlier) {
            report(list);
        }
        // Fourth case traced: known spreads {1}, clogs {1, 2}; the new list has spreads {1, 2, 3}
        // and clogs {2}. Spreads gained 2 and 3, so the update lists all three. Clogs lost 1, so
        // the delete lists only 1.clog.
        EXPECT_EQ(report(c.list), c.expected);
    }
}

// Before any list, both queries answer an empty optional. After a list, a type that never had
// names is still absent, but a type whose names all went stays as an empty set.
TEST_F(TarotCloudFileManagerTest, NamesForTypeAreSnapshotsAndAbsentUntilKnown) {
    makeDetachedFront();
    EXPECT_FALSE(front->fileNamesForType("spread"));
    EXPECT_FALSE(front->allFiles());

    report({"1.spread", "2.spread", "README"});
    // The held set is checked again after the next list to show it does not follow the front's
    // later state.
    auto spreads = front->fileNamesForType("spread");
    ASSERT_TRUE(spreads);
    EXPECT_EQ(*spreads, (Names{"1.spread", "2.spread"}));
    // A name with no dot is filed under the empty extension.
    EXPECT_EQ(front->fileNamesForType(""), Names{"README"});
    EXPECT_FALSE(front->fileNamesForType("clog"));

    report({"README"});
    EXPECT_EQ(*spreads, (Names{"1.spread", "2.spread"})) << "a handed-out set never changes";
    EXPECT_EQ(front->fileNamesForType("spread"), Names{}) << "an emptied set stays";
    EXPECT_EQ(front->allFiles(), Names{"README"});
}

// The "delete '" fragment is what each name handed to the store logs, as the next test shows. Its
// absence means no name was handed over.
TEST_F(TarotCloudFileManagerTest, DeleteAllOfATypeWithoutASetDoesNothing) {
    makeDetachedFront();
    report({"1.spread"});
    posts.clear();
    front->deleteAllFilesOfType("clog");
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(posts.empty());
    EXPECT_FALSE(logged("delete '"));
}

// Deleting a whole type drops its set but keeps its names known. A later list that still has them
// posts nothing, a new name gets an update with only itself, and dropping the old names afterwards
// posts no delete.
TEST_F(TarotCloudFileManagerTest, DeletedNamesStayKnownSoOnlyNewNamesAreAnnounced) {
    makeDetachedFront();
    report({"1.clog", "2.clog", "1.spread"});
    posts.clear();
    front->deleteAllFilesOfType("clog");
    RunLoop::main().runUntilIdle();
    // One delete for the whole type, with no name set attached.
    EXPECT_EQ(posts, std::vector<std::string>{"delete clog: -"});
    EXPECT_TRUE(logged("delete '1.clog'") && logged("delete '2.clog'"))
        << "each known name is handed to the store";
    EXPECT_FALSE(front->fileNamesForType("clog"));

    EXPECT_EQ(report({"1.clog", "2.clog", "1.spread"}), std::vector<std::string>{})
        << "names listed while their deletion is under way";
    EXPECT_EQ(report({"1.clog", "2.clog", "3.clog", "1.spread"}),
              std::vector<std::string>{"update clog: 3.clog"});
    // 1.clog and 2.clog leave the list here, but their delete was already announced, so nothing is
    // posted.
    EXPECT_EQ(report({"3.clog", "1.spread"}), std::vector<std::string>{});
}

// Files are written before the front is created, so the store's first list already has them and
// the set-up posts are not cleared.
TEST_F(TarotCloudFileManagerTest, DeleteAllRemovesTheDocumentsFromTheContainer) {
    Container::shared().setICloudSignedIn(true);
    auto documents = *Container::shared().iCloudContainer() / "Documents";
    for (const char* name : {"1.clog", "2.clog", "1.spread"}) {
        ASSERT_TRUE(FileManager::writeFileAtomically(documents / name, "[]"));
    }
    front = TarotCloudFileManager::create(
        services::CloudDocumentStore::create([] { return Container::shared().iCloudContainer(); }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(posts, (std::vector<std::string>{"update clog: 1.clog 2.clog", "update spread: 1.spread"}));

    posts.clear();
    front->deleteAllFilesOfType("clog");
    RunLoop::main().runUntilIdle();
    // Only the spread is left on disk. The store's list after the deletion must produce no second
    // delete post.
    EXPECT_EQ(FileManager::contentsOfDirectory(documents), std::vector<std::string>{"1.spread"});
    EXPECT_EQ(posts, std::vector<std::string>{"delete clog: -"})
        << "the store's next list announces no second delete";
    EXPECT_EQ(front->allFiles(), Names{"1.spread"});
}

// The detached front logs "iCloud Disabled" while it is set up. Availability turning true then
// logs "iCloud Enabled".
TEST_F(TarotCloudFileManagerTest, TellsTheUserWhenICloudComesAndGoes) {
    makeDetachedFront();
    EXPECT_TRUE(logged("iCloud Disabled")) << "a store without a container reports it at set-up";
    logLines.clear();
    front->cloudStoreAvailabilityChanged(true, "token", std::nullopt);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(logged("iCloud Enabled"));
}

// pathExtension takes the text after the last dot, or "" when the name has none.
TEST(TarotCloudFileManagerNames, NotificationNamesAndExtensions) {
    EXPECT_EQ(TarotCloudFileManager::keyForNotificationOfFileOfTypeUpdate("spread"),
              "TarotCloudFileOfTypeUpdate-spread");
    EXPECT_EQ(TarotCloudFileManager::keyForNotificationOfFileOfTypeDelete("clog"),
              "TarotCloudFileOfTypeDelete-clog");
    EXPECT_EQ(TarotCloudFileManager::pathExtension("tarotcard.stats"), "stats");
    EXPECT_EQ(TarotCloudFileManager::pathExtension("README"), "");
    EXPECT_EQ(TarotCloudFileManager::pathExtension("1.2.spread"), "spread");
}

} // namespace
