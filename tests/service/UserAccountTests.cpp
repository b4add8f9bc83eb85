/*
 * Tests UserAccount's keychain-backed credentials, credits and groups, and its counters kept in
 * the preferences. Each test gets the fixture's TemporaryContainer. The login test holds the disk
 * flushes in the keychain's folder and reads the keychain file through accountIn() at the moment
 * of writing, as a restart would find it. The other tests go through UserAccount's getters and
 * setters. The credits test also writes the raw keychain text directly to see how each stored text
 * is read.
 */
#include "TemporaryContainer.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Preferences.h"
#include "service/UserAccount.h"
#include "tests/DiskFlushes.h"

#include <future>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// The account's items in a keychain file, or in a temporary beside it, as a restart would find them.
foundation::Json accountIn(const std::filesystem::path& file) {
    // An unreadable file falls back to empty text and unparsable text to an empty Json before the
    // member lookup.
    const auto items = foundation::parseJson(foundation::FileManager::readFile(file).value_or(""));
    return foundation::jsonMember(items.value_or(foundation::Json()), "com.morvane.Morvane");
}

class UserAccountTest : public ::testing::Test {
  protected:
    // Each test gets its own container; the first assertions expect it to start with no account
    // and zero counters.
    TemporaryContainer container;
};

TEST_F(UserAccountTest, LoggedInOnlyWithBothCredentials) {
    EXPECT_FALSE(UserAccount::isUserLoggedIn());
    UserAccount::setMorvaneUserAccountEmailAddr("client@example.com");
    EXPECT_FALSE(UserAccount::isUserLoggedIn());
    UserAccount::setMorvaneUserAccountPassword("pass word");
    EXPECT_TRUE(UserAccount::isUserLoggedIn());
    // An empty password counts as no password: the user is logged out, but the e-mail stays
    // stored.
    UserAccount::setMorvaneUserAccountPassword("");
    EXPECT_FALSE(UserAccount::isUserLoggedIn()) << "an emptied password logs out";
    EXPECT_EQ(UserAccount::getMorvaneUserAccountEmailAddr(), "client@example.com");

    UserAccount::setMorvaneUserAccountPassword("again");
    UserAccount::setMorvaneUserCredits(250);
    UserAccount::setMorvaneUserGroups("2,10");
    // Deleting the account clears all four values; credits read back as 0 rather than as absent.
    UserAccount::deleteMorvaneUserAccount();
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountEmailAddr());
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountPassword());
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), 0);
    EXPECT_FALSE(UserAccount::getMorvaneUserGroups());
}

// A login's e-mail and password reach the keychain in one change, in the file when the login
// answers: while its flushes wait (held here, as on a busy disk) an end of the app keeps the new
// account whole, never the new e-mail with the earlier password, and no temporary is left.
TEST_F(UserAccountTest, ALoginsEMailAndPasswordLandTogether) {
    // Starts from an earlier e-mail with no password, so a torn write would show up as the new
    // e-mail beside an empty password.
    UserAccount::setMorvaneUserAccountCredentials("earlier@example.com", "");
    auto& changes = foundation::Keychain::shared().writeThroughQueue();
    // Waits for that earlier change to reach disk, so the flush held below belongs to the login.
    changes.waitForFlushes();
    const auto file = foundation::Container::shared().keychainFile();
    const auto folder = file.parent_path();
    std::promise<void> flushing;
    {
        std::once_flag first;
        // The Hold stalls flushes in the folder and calls back for each one. call_once sets the
        // promise only on the first call, because setting a std::promise twice throws.
        DiskFlushes::Hold hold(folder, [&] { std::call_once(first, [&flushing] { flushing.set_value(); }); });
        UserAccount::setMorvaneUserAccountLogin("client@example.com", "pass word", 250, "2,10");
        EXPECT_TRUE(UserAccount::isUserLoggedIn());
        // Blocks until the login's first flush is under way, then reads the file as it stands at
        // that moment.
        flushing.get_future().wait();
        const auto account = accountIn(file);
        EXPECT_EQ(account["MorvaneEmail"], "client@example.com");
        EXPECT_EQ(account["MorvanePassword"], "pass word");
        // A leftover temporary would be named with a dot, then the keychain file's name, then
        // another dot.
        for (const auto& name : foundation::FileManager::contentsOfDirectory(folder)) {
            EXPECT_FALSE(name.starts_with("." + file.filename().string() + ".")) << name;
        }
    }
    // Once the hold ends at the scope's close, the queued flushes finish and the password is still
    // on disk.
    changes.waitForFlushes();
    EXPECT_EQ(accountIn(file)["MorvanePassword"], "pass word");
    EXPECT_TRUE(UserAccount::isUserLoggedIn());
}

TEST_F(UserAccountTest, CreditsReadFromTheirText) {
    struct Case {
        std::optional<std::string> stored;
        long credits;
    };
    // Credits are stored as text and read as a whole number. Missing, empty or non-numeric text,
    // text followed by words, and 1e300 (out of range) all read as 0. A decimal is cut, so 12.9
    // gives 12, and a negative keeps its sign.
    const Case cases[] = {
        {std::nullopt, 0}, {"", 0},    {"120", 120},      {"-15", -15},
        {"12.9", 12},      {"abc", 0}, {"12 credits", 0}, {"1e300", 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.stored.value_or("missing"));
        // Removed first so that the missing case really is missing and no earlier value leaks into
        // it.
        foundation::Keychain::shared().removePassword("com.morvane.Morvane", "MorvaneCredits");
        if (item.stored) {
            foundation::Keychain::shared().setPassword("com.morvane.Morvane", "MorvaneCredits", *item.stored);
        }
        EXPECT_EQ(UserAccount::getMorvaneUserCredits(), item.credits);
    }
    // Negative credits also survive the round trip through the setter.
    UserAccount::setMorvaneUserCredits(-42);
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), -42);
}

TEST_F(UserAccountTest, GroupsAsStored) {
    struct Case {
        const char* stored;
        bool present;
        bool inReaders;
        bool paid;
    };
    // Groups are split on commas without trimming, so "2, 10" holds " 10" and group "10" is not
    // found. 2,10 and 13 count as paid while 2,16 and "2, 10" do not, and empty text stores no
    // groups at all.
    const Case cases[] = {
        {"2,10", true, true, true},   {"2, 10", true, false, false}, {"13", true, false, true},
        {"2,16", true, false, false}, {"", false, false, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.stored);
        UserAccount::setMorvaneUserGroups(item.stored);
        EXPECT_EQ(UserAccount::getMorvaneUserGroups().has_value(), item.present);
        EXPECT_EQ(UserAccount::isUserInGroup("10"), item.inReaders);
        EXPECT_EQ(UserAccount::isUserInPaidGroup(), item.paid);
    }
    UserAccount::setMorvaneUserGroups("2, 10");
    EXPECT_EQ(UserAccount::getMorvaneUserGroups(), (std::set<std::string>{"2", " 10"}));
    // Group 10 has its own name; an unnamed number falls back to "Group " followed by the number.
    EXPECT_EQ(UserAccount::groupToString(10), "Tarot Readers");
    EXPECT_EQ(UserAccount::groupToString(9), "Group 9");
}

TEST_F(UserAccountTest, CountersInThePreferences) {
    EXPECT_EQ(UserAccount::getNumberTarotSpreadsSaved(), 0);
    UserAccount::saveNumberTarotSpreadsSaved(17);
    UserAccount::saveNumberTarotStatLogFiles(4);
    // The counters must survive Preferences::resetAll(), so they are read back from what was
    // stored.
    foundation::Preferences::resetAll();
    EXPECT_EQ(UserAccount::getNumberTarotSpreadsSaved(), 17);
    EXPECT_EQ(UserAccount::getNumberTarotStatLogFiles(), 4);
    // The spreads counter is stored as a plain integer under kTarotNumberSavedSpreads.
    EXPECT_EQ(foundation::Preferences::standard().integerForKey("kTarotNumberSavedSpreads"), 17);
}

} // namespace
