/*
 * Tests for the preference domains, which keep typed values in memory and save them as JSON files.
 * Each test runs in a fresh temporary container. The tests cover several things: that values
 * survive a save and a reopen, and that empty or mistyped reads give empty answers. A save happens
 * only when the file's content would change. Several instances of the same file see each other's
 * writes and merge them. Unreadable files are handled without losing data. `inodeOf` detects a
 * write because each save replaces the file with a new one.
 */
#include "platform/foundation/Preferences.h"

#include "FoundationTestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/testing/SharedContainerScope.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
  protected:
    // Each test gets its own container, and the domain files are expected under its root, so tests
    // do not see each other's settings.
    testing::TemporaryContainer container;
};

TEST_F(PreferencesTest, TypedValuesRoundTripThroughTheFile) {
    Preferences& defaults = Preferences::standard();
    defaults.setBool("flag", true);
    defaults.setInteger("count", 28800);
    defaults.setDouble("ratio", 0.25);
    defaults.setString("name", "Ada");
    // A negative date with a fraction of a second checks that dates before the reference point
    // keep their sub-second part.
    defaults.setDate("born", Date(-86400.5));
    // The length is passed explicitly because the bytes include a zero byte, which would otherwise
    // end the string early.
    defaults.setData("token", std::string("\x00\x01\xfe\xff", 4));
    defaults.setObject("list", Json::array({"371", 5}));
    // A date stored inside an object is written in its JSON form and has to be turned back with
    // `dateFromJson`, as the check below does.
    defaults.setObject("map", Json{{"nested", Preferences::jsonFromDate(Date(60))}});
    ASSERT_TRUE(defaults.flush());

    Preferences reopened(defaults.file());
    EXPECT_TRUE(reopened.boolForKey("flag"));
    EXPECT_EQ(reopened.integerForKey("count"), 28800);
    EXPECT_DOUBLE_EQ(reopened.doubleForKey("ratio"), 0.25);
    EXPECT_EQ(reopened.stringForKey("name"), "Ada");
    // Reading a stored integer as a string gives its decimal text rather than an empty result.
    EXPECT_EQ(reopened.stringForKey("count"), "28800");
    EXPECT_EQ(reopened.dateForKey("born"), Date(-86400.5));
    EXPECT_EQ(reopened.dataForKey("token"), std::string("\x00\x01\xfe\xff", 4));
    EXPECT_EQ(reopened.objectForKey("list"), Json::array({"371", 5}));
    EXPECT_EQ(Preferences::dateFromJson(jsonMember(*reopened.objectForKey("map"), "nested")), Date(60));
    // `allKeys` returns the keys sorted by name, not in the order they were set.
    EXPECT_EQ(reopened.allKeys(),
              (std::vector<std::string>{"born", "count", "flag", "list", "map", "name", "ratio", "token"}));
}

TEST_F(PreferencesTest, AbsentAndMistypedKeysAnswerEmptyValues) {
    Preferences& defaults = Preferences::standard();
    defaults.setString("text", "YES");
    defaults.setObject("list", Json::array());
    // A `$date` object read with `dateForKey` goes through date conversion, and a value this large
    // must give an empty date rather than a wrong one.
    defaults.setObject("farFuture", Json{{"$date", 1e20}});
    // A double far beyond the integer range must read as 0 through `integerForKey`, not as a
    // wrapped or saturated value.
    defaults.setObject("hugeNumber", 1e300);
    EXPECT_FALSE(defaults.dateForKey("farFuture")) << "beyond what the calendar can reckon with";
    EXPECT_EQ(defaults.integerForKey("hugeNumber"), 0);
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(defaults.stringForKey("missing"));
    EXPECT_FALSE(defaults.dateForKey("text"));
    EXPECT_FALSE(defaults.dataForKey("text"));
    EXPECT_FALSE(defaults.stringForKey("list"));
    // Unlike the other mistyped reads, a string holding "YES" reads as true.
    EXPECT_TRUE(defaults.boolForKey("text"));
}

// Returns 0 when the file cannot be stat'ed, for example after it has been removed.
ino_t inodeOf(const fs::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Every write renames a new file into place, so an unchanged inode means nothing was written.
TEST_F(PreferencesTest, OnlyChangesAreWrittenAndSeveralKeysGoInOneWrite) {
    Preferences& defaults = Preferences::standard();
    defaults.setObject("record", Json{{"card", 12}, {"day", "Monday"}});
    defaults.flush();
    const ino_t written = inodeOf(defaults.file());
    // Setting an equal value again and removing a key that is not there both leave the domain
    // unchanged, so the flush after them has nothing to write.
    defaults.setObject("record", Json{{"card", 12}, {"day", "Monday"}});
    defaults.removeObjectForKey("never set");
    defaults.flush();
    EXPECT_EQ(inodeOf(defaults.file()), written) << "the same value again is not written";
    // Changing only the type of a value counts as a change, even when the number is the same.
    defaults.setDouble("record", 1.0);
    defaults.flush();
    const ino_t asDouble = inodeOf(defaults.file());
    EXPECT_NE(asDouble, written);
    defaults.setInteger("record", 1);
    defaults.flush();
    EXPECT_NE(inodeOf(defaults.file()), asDouble) << "1 and 1.0 are stored apart";
    EXPECT_TRUE(defaults.objectForKey("record")->is_number_integer());

    // A null value inside the batch removes that key, so after the reopen only `a` and `b` remain.
    defaults.setObjects({{"a", 1}, {"b", "two"}, {"record", nullptr}});
    defaults.flush();
    Preferences reopened(defaults.file());
    EXPECT_EQ(reopened.allKeys(), (std::vector<std::string>{"a", "b"}));
    const ino_t batch = inodeOf(defaults.file());
    // A batch whose values all match what is stored causes no write.
    defaults.setObjects({{"a", 1}, {"b", "two"}});
    defaults.flush();
    EXPECT_EQ(inodeOf(defaults.file()), batch);
}

// The next launch reads whole numbers back from the file and then sets the same counts again
// (the saved spreads, the statistics logs): that must cost no write, or every launch and stop
// waits on one.
TEST_F(PreferencesTest, AWholeNumberSetAgainAfterTheFileWasReadIsNotWritten) {
    Preferences& defaults = Preferences::standard();
    defaults.setInteger("count", 100);
    // A negative whole number is included alongside the positive count; both must compare equal
    // after being parsed back from the file.
    defaults.setObject("negative", -3);
    ASSERT_TRUE(defaults.flush());

    Preferences nextLaunch(defaults.file());
    ASSERT_EQ(nextLaunch.integerForKey("count"), 100);
    const ino_t written = inodeOf(defaults.file());
    nextLaunch.setInteger("count", 100);
    nextLaunch.setInteger("negative", -3);
    ASSERT_TRUE(nextLaunch.flush());
    EXPECT_EQ(inodeOf(defaults.file()), written);
    // The comparison still tells integer from floating point, so this set has to be written.
    nextLaunch.setDouble("count", 100);
    ASSERT_TRUE(nextLaunch.flush());
    EXPECT_NE(inodeOf(defaults.file()), written) << "100.0 is still stored apart from 100";
}

TEST_F(PreferencesTest, RemovingKeysAndDomains) {
    Preferences& defaults = Preferences::standard();
    defaults.setString("a", "1");
    defaults.setString("b", "2");
    defaults.removeObjectForKey("a");
    // Setting null works like `removeObjectForKey`.
    defaults.setObject("b", nullptr);
    EXPECT_TRUE(defaults.allKeys().empty());
    defaults.setString("c", "3");
    Preferences::suite("group.Morvane.TodayForecasting").setString("kept", "yes");
    // Only the standard domain's file is deleted; the suite set just before keeps its value, as
    // the next checks show.
    defaults.removePersistentDomain();
    EXPECT_TRUE(defaults.allKeys().empty());
    EXPECT_FALSE(FileManager::fileExists(defaults.file()));
    EXPECT_EQ(Preferences::suite("group.Morvane.TodayForecasting").stringForKey("kept"), "yes");
    // With the file gone, synchronizing still reports success, so an absent file is not treated as
    // an error.
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(PreferencesTest, DomainsLiveWhereTheWidgetAndICloudLookForThem) {
    Preferences::standard().setBool("x", true);
    Preferences::suite("group.Morvane.TodayForecasting").setBool("x", true);
    Preferences::ubiquitous().setBool("x", true);
    // `flushAll` saves every domain that has changes, so the files exist before their paths are
    // checked.
    Preferences::flushAll();
    const fs::path& root = container.root();
    EXPECT_EQ(Preferences::standard().file(), root / "Library" / "Preferences" / "com.morvane.Morvane.json");
    EXPECT_EQ(Preferences::suite("group.Morvane.TodayForecasting").file(),
              root / "AppGroup" / "group.Morvane.TodayForecasting" / "Library" / "Preferences" /
                  "group.Morvane.TodayForecasting.json");
    EXPECT_EQ(Preferences::ubiquitous().file(), root / "iCloud" / ".kvstore.json");
    for (Preferences* domain : {&Preferences::standard(), &Preferences::ubiquitous()}) {
        EXPECT_TRUE(FileManager::fileExists(domain->file()));
    }
}

// Every domain is located again, read or not, whenever the container is pointed elsewhere, and a
// container scope that ends puts back the one before it (in a benchmark, the user's own app data):
// finding a file must not make its folder there. Its first write does, in the usual place.
TEST_F(PreferencesTest, LocatingTheDomainsMakesNoFolderUntilOneIsWritten) {
    const ::testing::TemporaryFolder fresh("morvane-preferences");
    const std::string group = "group.Morvane.TodayForecasting";
    Preferences* const domains[] = {&Preferences::standard(), &Preferences::suite(group),
                                    &Preferences::ubiquitous()};
    {
        // The container is pointed at an empty folder for this block only; each domain is looked
        // up there, and a lookup that finds nothing must leave the folder empty.
        const ::testing::SharedContainerScope scope(fresh.path(), container.root() / "Bundle");
        for (Preferences* domain : domains) {
            EXPECT_FALSE(domain->objectForKey("x"));
        }
    }
    EXPECT_TRUE(FileManager::contentsOfDirectory(fresh.path()).empty());

    // A scope on the same folder again, this time kept to the end of the test so the writes below
    // land in it.
    const ::testing::SharedContainerScope scope(fresh.path(), container.root() / "Bundle");
    for (Preferences* domain : domains) {
        domain->setBool("x", true);
    }
    Preferences::flushAll();
    EXPECT_TRUE(FileManager::fileExists(fresh / "Library" / "Preferences" / "com.morvane.Morvane.json"));
    EXPECT_TRUE(
        FileManager::fileExists(fresh / "AppGroup" / group / "Library" / "Preferences" / (group + ".json")));
}

TEST_F(PreferencesTest, AnotherWritersChangesAreSeenOnTheNextRead) {
    Preferences& mine = Preferences::suite("group.Morvane.TodayForecasting");
    // A second instance on the same file stands in for another writer, such as the widget.
    Preferences theirs(mine.file());
    mine.setString("day", "one");
    mine.flush();
    EXPECT_EQ(theirs.stringForKey("day"), "one");
    for (int i = 0; i < 50; ++i) {
        // Same size every time: only the replaced file tells the change.
        theirs.setInteger("counter", 10 + i % 10);
        theirs.flush();
        ASSERT_EQ(mine.integerForKey("counter"), 10 + i % 10);
    }
    theirs.setString("other", "x");
    theirs.flush();
    // `mine` has not read the file since `theirs` added `other`, yet its write must keep that key.
    mine.setString("day", "two");
    mine.flush();
    EXPECT_EQ(theirs.stringForKey("other"), "x");
    EXPECT_EQ(theirs.stringForKey("day"), "two");
}

TEST_F(PreferencesTest, UnreadableFileReadsAsEmptyAndIsKeptAside) {
    std::vector<std::string> logged;
    Log::setSink([&logged](const std::string& line) { logged.push_back(line); });
    // An object holding `maximumJsonDepth` nested arrays goes one level past the depth limit, so
    // the parser must reject it instead of recursing on.
    const std::string deep =
        "{\"deep\": " + std::string(maximumJsonDepth, '[') + std::string(maximumJsonDepth, ']') + "}";
    // The bad contents are: a cut-off object, a root that is an array, an empty file, and too deep
    // a nesting in two different domains.
    for (auto [defaults, bad] :
         {std::pair<Preferences*, std::string>{&Preferences::standard(), "{\"half\": "},
          {&Preferences::standard(), "[1, 2]"},
          {&Preferences::standard(), ""},
          {&Preferences::standard(), deep},
          {&Preferences::ubiquitous(), deep}}) {
        SCOPED_TRACE(bad.substr(0, 20));
        logged.clear();
        ASSERT_TRUE(FileManager::writeFileAtomically(defaults->file(), bad));
        EXPECT_TRUE(defaults->allKeys().empty());
        // A file that cannot be parsed makes `synchronize` report failure, and it is logged
        // exactly once.
        EXPECT_FALSE(defaults->synchronize());
        EXPECT_EQ(logged.size(), 1u);
        defaults->setString("fresh", "value");
        // Once something new is set, the flush writes over the bad file, which is kept beside it
        // with the `.corrupt` suffix.
        EXPECT_TRUE(defaults->flush());
        EXPECT_EQ(Preferences(defaults->file()).stringForKey("fresh"), "value");
        fs::path aside = defaults->file();
        aside += ".corrupt";
        EXPECT_EQ(FileManager::readFile(aside), bad);
    }
    Log::setSink(nullptr);
}

// Root ignores permissions, so the file is made unreadable by a folder in its place or by running
// out of file handles.
TEST_F(PreferencesTest, AFileThatCannotBeOpenedIsLeftIntactAndNeverWrittenOver) {
    std::vector<std::string> logged;
    Log::setSink([&logged](const std::string& line) { logged.push_back(line); });
    Preferences& defaults = Preferences::standard();
    defaults.setString("kept", "every setting");
    defaults.flush();
    const fs::path file = defaults.file();

    {
        SCOPED_TRACE("out of file handles");
        Preferences other(file);
        rlimit saved{};
        ::getrlimit(RLIMIT_NOFILE, &saved);
        // `open` returns the lowest free descriptor; setting the soft limit to that number makes
        // the next open fail.
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ::close(lowestFree);
        rlimit none = saved;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &none);
        // The results are captured in locals, so the limit is restored before any expectation
        // runs.
        const bool emptyWhileOut = other.allKeys().empty();
        other.setString("fresh", "lost");
        const bool syncedWhileOut = other.synchronize();
        ::setrlimit(RLIMIT_NOFILE, &saved);
        EXPECT_TRUE(emptyWhileOut);
        EXPECT_FALSE(syncedWhileOut);
        // Once handles are available again the file is read afresh; the value set while it was
        // unreadable is dropped, not saved over the file.
        EXPECT_EQ(other.stringForKey("kept"), "every setting") << "read again once it can be";
        EXPECT_EQ(other.stringForKey("fresh"), std::nullopt);
    }
    {
        SCOPED_TRACE("a folder in the file's place");
        const fs::path moved = file.parent_path() / "moved.json";
        // The file is moved away and a folder takes its name, so opening it fails for a reason
        // that root's privileges cannot bypass.
        fs::rename(file, moved);
        ASSERT_TRUE(FileManager::writeFileAtomically(file / "inside", "x"));
        logged.clear();
        EXPECT_TRUE(defaults.allKeys().empty());
        defaults.setString("fresh", "lost");
        defaults.setBool("other", true);
        EXPECT_FALSE(defaults.synchronize());
        EXPECT_EQ(logged.size(), 1u) << "logged once, not at every access";
        EXPECT_EQ(FileManager::readFile(file / "inside"), "x");
        fs::path aside = file;
        aside += ".corrupt";
        // Unlike a file that fails to parse, a file that cannot be opened is not moved aside.
        EXPECT_FALSE(FileManager::fileExists(aside));
        FileManager::removeItem(file);
        fs::rename(moved, file);
        EXPECT_EQ(defaults.stringForKey("kept"), "every setting");
        EXPECT_EQ(defaults.stringForKey("fresh"), std::nullopt);
    }
    Log::setSink(nullptr);
}

// A change is in memory at once and on disk once the writer is done; flush() waits for it, and
// what another writer put in the file meanwhile is kept beside it.
TEST_F(PreferencesTest, UnwrittenChangesStayOnTopOfAnotherWritersAndReachTheFile) {
    Preferences& mine = Preferences::suite("group.Morvane.TodayForecasting");
    Preferences theirs(mine.file());
    for (int i = 0; i < 20; ++i) {
        // Twenty sets that are not flushed yet must each be visible at once through the same
        // instance.
        mine.setInteger("taps", i);
        EXPECT_EQ(mine.integerForKey("taps"), i) << "seen at once in this process";
    }
    theirs.setString("widget", "shown");
    theirs.flush();
    EXPECT_EQ(mine.integerForKey("taps"), 19) << "a re-read keeps what is not written yet";
    EXPECT_EQ(mine.stringForKey("widget"), "shown");
    ASSERT_TRUE(mine.flush());
    Preferences reopened(mine.file());
    EXPECT_EQ(reopened.integerForKey("taps"), 19);
    EXPECT_EQ(reopened.stringForKey("widget"), "shown");
}

// What the app changed just before it ends is on disk when it has ended, and a domain that goes
// away writes what it holds first.
TEST_F(PreferencesTest, ChangesAreOnDiskOnceTheAppEndsOrTheDomainGoes) {
    const fs::path file = Preferences::standard().file();
    Preferences::standard().setString("last", "tap");
    Preferences::flushAll();
    EXPECT_EQ(Preferences(file).stringForKey("last"), "tap");
    {
        // The instance goes out of scope without a flush; its destructor must save the pending
        // change.
        Preferences leaving(file);
        leaving.setString("last", "words");
    }
    EXPECT_EQ(Preferences(file).stringForKey("last"), "words");
}

} // namespace
} // namespace foundation
