/*
 * Tests a store of documents kept in an iCloud folder, driven through the main run loop. makeStore
 * sets a store up, attaches a RecordingDelegate and lists once. Each test then calls the store,
 * runs RunLoop::main() until idle so completions and delegate calls happen, and compares the event
 * texts the delegate wrote down. The cases cover saving, listing, reading, closing and deleting;
 * rejecting unsafe names and anything but whole files; two stores reaching one folder through
 * links; and availability as the user signs out and in.
 */
#include "platform/services/CloudDocumentStore.h"

#include "ServicesTestSupport.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace services {
namespace {

using foundation::Container;
using foundation::FileManager;
using foundation::RunLoop;
using testing::ServicesEnvironment;

// The identifier passed to setUp in every test but the one that checks a missing identifier.
constexpr const char* containerID = "TEAM.com.morvane.Morvane";

// Writes down every call in order, as short texts.
class RecordingDelegate final : public CloudDocumentStoreDelegate {
  public:
    // The token is kept so two stores over one folder can be compared.
    void cloudStoreDidInitialize(const std::string& token, const std::filesystem::path&) override {
        events.push_back("init");
        identity = token;
    }
    // Each name is followed by ";", so "files:" alone means an empty list; lastItems keeps the
    // metadata of the latest report.
    void cloudStoreFilesChanged(const std::vector<CloudDocumentMetadata>& items,
                                const std::vector<std::string>& names) override {
        std::string text = "files:";
        for (const auto& name : names) {
            text += name + ";";
        }
        events.push_back(text);
        lastItems = items;
    }
    void cloudStoreUpdateBegan() override { events.push_back("began"); }
    void cloudStoreUpdateEnded() override { events.push_back("ended"); }
    void cloudStoreAvailabilityChanged(bool available, const std::string&,
                                       const std::optional<std::filesystem::path>&) override {
        events.push_back(available ? "available" : "unavailable");
    }

    // The events since the last call.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    std::vector<CloudDocumentMetadata> lastItems;
    std::string identity;
};

// Outcome of retrieveDocument; the tests read an empty error as success, and a default value
// stands for a completion that never came.
struct Retrieved {
    std::shared_ptr<CloudDocument> document;
    std::string error;
};

class CloudDocumentStoreTest : public ::testing::Test {
  protected:
    // Container::shared() outlives each test and some tests sign out, so every test starts signed
    // in again.
    void SetUp() override { Container::shared().setICloudSignedIn(true); }

    // A store over the shared container, set up and told to list, with its first events taken.
    std::shared_ptr<CloudDocumentStore> makeStore(const std::shared_ptr<RecordingDelegate>& delegate,
                                                  CloudDocumentStore::Locator locator = {}) {
        // By default the store looks up the shared container's iCloud folder; the shared-folder
        // test passes its own locator instead.
        auto store = CloudDocumentStore::create(
            locator ? std::move(locator) : [] { return Container::shared().iCloudContainer(); });
        store->setUp(containerID);
        store->setDelegate(delegate);
        // Listing and running the loop here means init and the first listing are already recorded,
        // as the first test's opening events show.
        store->updateFiles();
        RunLoop::main().runUntilIdle();
        return store;
    }

    // Runs the loop until idle so the completion can run; no completion fails the test and counts
    // as not saved.
    static bool save(CloudDocumentStore& store, const std::string& name, const std::string& contents) {
        std::optional<bool> saved;
        store.saveAndCloseDocument(name, contents, [&saved](bool result) { saved = result; });
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(saved.has_value()) << "no completion for " << name;
        return saved.value_or(false);
    }

    // Same pattern as save: the loop must run before the result is read.
    static Retrieved retrieve(CloudDocumentStore& store, const std::string& name) {
        std::optional<Retrieved> result;
        store.retrieveDocument(name, [&result](std::shared_ptr<CloudDocument> document, std::string error) {
            result = Retrieved{std::move(document), std::move(error)};
        });
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(result.has_value()) << "no completion for " << name;
        return result.value_or(Retrieved{});
    }

    ServicesEnvironment environment;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(CloudDocumentStoreTest, SavesListsRetrievesAndDeletesDocuments) {
    auto store = makeStore(delegate);
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"init", "began", "files:", "ended"}));

    // Saves in a burst: the store lists the folder again after them and reports the new list once.
    int saved = 0;
    store->saveAndCloseDocument("1772434800.spread", R"({"title":"first"})",
                                [&saved](bool ok) { saved += ok; });
    store->saveAndCloseDocument("tarotcard.stats", "{}", [&saved](bool ok) { saved += ok; });
    RunLoop::main().runUntilIdle();
    // Both completions reported success.
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(delegate->take(),
              (std::vector<std::string>{"began", "files:1772434800.spread;tarotcard.stats;", "ended"}));
    ASSERT_EQ(delegate->lastItems.size(), 2u);
    // The item's size equals the byte length of the saved text.
    EXPECT_EQ(delegate->lastItems[0].size, std::string(R"({"title":"first"})").size());

    Retrieved read = retrieve(*store, "1772434800.spread");
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.document->contents(), R"({"title":"first"})");
    EXPECT_EQ(read.document->fileURL().filename(), "1772434800.spread");
    EXPECT_EQ(store->openDocumentCount(), 1u);
    // Closing the same document twice still leaves the count at zero, not below.
    store->closeDocument(read.document);
    store->closeDocument(read.document);
    EXPECT_EQ(store->openDocumentCount(), 0u);

    EXPECT_TRUE(store->documentExists("tarotcard.stats"));
    // The file is gone before the loop runs; only the new listing waits for it.
    store->deleteDocument("tarotcard.stats");
    EXPECT_FALSE(store->documentExists("tarotcard.stats"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"began", "files:1772434800.spread;", "ended"}));

    // A missing document comes back with an error and leaves nothing open.
    Retrieved missing = retrieve(*store, "tarotcard.stats");
    EXPECT_NE(missing.error, "");
    EXPECT_EQ(store->openDocumentCount(), 0u);
}

TEST_F(CloudDocumentStoreTest, OnlyWholeDocumentsAreListedOrRead) {
    auto store = makeStore(delegate);
    ASSERT_TRUE(save(*store, "a.clog", "a much longer first version of the log"));
    // The shorter second save must replace the file whole, leaving no tail of the longer first
    // version.
    ASSERT_TRUE(save(*store, "a.clog", "[1]"));
    EXPECT_EQ(retrieve(*store, "a.clog").document->contents(), "[1]");

    // What another writer may leave behind: a temporary file half written, a folder, and a link
    // leading out of the container.
    std::filesystem::path folder = *store->documentsFolder();
    // A dot-prefixed, half-written temporary, a folder under a document's name, and a link
    // pointing outside the container: none of them may count as a document.
    std::ofstream(folder / ".b.clog.Xy12Zq") << "[1, 2";
    std::filesystem::create_directory(folder / "c.clog");
    std::ofstream(environment.root() / "secret.txt") << "not a document";
    std::filesystem::create_symlink(environment.root() / "secret.txt", folder / "d.clog");

    delegate->take();
    store->updateFiles();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"began", "files:a.clog;", "ended"}));
    // The link is neither read nor reported as existing, even though its target is a readable
    // file.
    EXPECT_NE(retrieve(*store, "d.clog").error, "");
    EXPECT_FALSE(store->documentExists("d.clog"));
    EXPECT_FALSE(store->documentExists(".b.clog.Xy12Zq"));
}

TEST_F(CloudDocumentStoreTest, RefusesNamesThatLeaveTheFolder) {
    auto store = makeStore(delegate);
    // Empty, dot, dot-dot, a parent path, a subfolder path and a hidden name; each must fail to
    // save, fail to read and not exist, and deleting it must change nothing.
    for (const std::string name :
         {"", ".", "..", "../escape.spread", "sub/escape.spread", ".hidden.spread"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(save(*store, name, "{}"));
        EXPECT_NE(retrieve(*store, name).error, "");
        EXPECT_FALSE(store->documentExists(name));
        store->deleteDocument(name);
    }
    RunLoop::main().runUntilIdle();
    // Nothing named escape.spread may appear at the container's top level.
    EXPECT_FALSE(FileManager::fileExists(Container::shared().iCloudContainer().value() / "escape.spread"));
    EXPECT_TRUE(FileManager::contentsOfDirectory(*store->documentsFolder()).empty());
}

TEST_F(CloudDocumentStoreTest, TwoContainersSharingOneICloudFolderSeeEachOthersDocuments) {
    // Two app sandboxes whose iCloud folders lead to one shared folder, as two devices would.
    std::filesystem::path shared = environment.root() / "SharedICloud";
    std::filesystem::create_directories(shared);
    // Each device gets its own folder whose "iCloud" entry is a link to the shared folder; the
    // locator returns that link.
    auto containerOf = [&](const std::string& device) {
        std::filesystem::path root = environment.root() / device;
        std::filesystem::create_directories(root);
        std::filesystem::create_directory_symlink(shared, root / "iCloud");
        return [link = root / "iCloud"] { return std::optional<std::filesystem::path>(link); };
    };
    auto otherDelegate = std::make_shared<RecordingDelegate>();
    auto first = makeStore(delegate, containerOf("iPhone"));
    auto second = makeStore(otherDelegate, containerOf("iPad"));
    // Both stores resolve to one folder, and their init tokens match.
    EXPECT_EQ(delegate->identity, otherDelegate->identity);
    delegate->take();
    otherDelegate->take();

    ASSERT_TRUE(save(*first, "1.spread", "{\"a\":1}"));
    // The second store sees the first store's save only after a refresh.
    second->refresh();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(otherDelegate->take(), (std::vector<std::string>{"began", "files:1.spread;", "ended"}));
    EXPECT_EQ(retrieve(*second, "1.spread").document->contents(), "{\"a\":1}");

    second->deleteDocument("1.spread");
    RunLoop::main().runUntilIdle();
    // A store's own delete is reported without a refresh.
    EXPECT_EQ(otherDelegate->take(), (std::vector<std::string>{"began", "files:", "ended"}));
    first->refresh();
    RunLoop::main().runUntilIdle();
    // The first listing comes from the first store's own save and was never taken; the second
    // comes from this refresh after the other store's delete.
    EXPECT_EQ(delegate->take(),
              (std::vector<std::string>{"began", "files:1.spread;", "ended", "began", "files:", "ended"}));
    EXPECT_FALSE(first->documentExists("1.spread"));

    // An unchanged folder is not reported again.
    first->refresh();
    second->refresh();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate->take().empty());
    EXPECT_TRUE(otherDelegate->take().empty());
}

TEST_F(CloudDocumentStoreTest, SigningOutAndInSwitchesAvailability) {
    auto store = makeStore(delegate);
    ASSERT_TRUE(save(*store, "1.spread", "{}"));
    delegate->take();

    // Once signed out, a refresh reports only "unavailable", with no listing; saves fail and
    // existing documents read as absent.
    Container::shared().setICloudSignedIn(false);
    store->refresh();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"unavailable"}));
    EXPECT_FALSE(store->isAvailable());
    EXPECT_FALSE(save(*store, "2.spread", "{}"));
    EXPECT_FALSE(store->documentExists("1.spread"));

    Container::shared().setICloudSignedIn(true);
    // After signing in again, checkAvailability reports "available" and then lists afresh, showing
    // the earlier document survived.
    store->checkAvailability();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"available", "began", "files:1.spread;", "ended"}));
    EXPECT_TRUE(store->documentExists("1.spread"));
}

TEST_F(CloudDocumentStoreTest, SetUpWithoutAContainerReportsUnavailable) {
    struct Case {
        const char* label;
        bool signedIn;
        std::optional<std::string> identifier;
    };
    // One case is signed out with an identifier and the other is signed in without one; either way
    // the only event is "unavailable", with no init and no listing.
    for (const Case& test :
         {Case{"signed out", false, containerID}, Case{"no identifier", true, std::nullopt}}) {
        SCOPED_TRACE(test.label);
        Container::shared().setICloudSignedIn(test.signedIn);
        auto listener = std::make_shared<RecordingDelegate>();
        auto store = CloudDocumentStore::create([] { return Container::shared().iCloudContainer(); });
        store->setUp(test.identifier);
        store->setDelegate(listener);
        store->updateFiles();
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(listener->take(), (std::vector<std::string>{"unavailable"}));
        EXPECT_FALSE(store->isAvailable());
    }
}

} // namespace
} // namespace services
