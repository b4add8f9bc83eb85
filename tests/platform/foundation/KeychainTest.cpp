/*
 * Drives the shared Keychain against the keychain file of a fresh container, checking status codes
 * for add, update, read and remove, grouped changes through setPasswords, recovery from a corrupt
 * file, file permissions, and that secret values never reach the log. The fixture routes Log
 * output into logged for each test's life and unhooks the sink in its destructor, so no later line
 * is written into a destroyed string.
 */
#include "platform/foundation/Keychain.h"

#include "FoundationTestSupport.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace foundation {
namespace {

class KeychainTest : public ::testing::Test {
  protected:
    KeychainTest() {
        Log::setSink([this](const std::string& line) { logged += line + "\n"; });
    }
    ~KeychainTest() override { Log::setSink(nullptr); }

    testing::TemporaryContainer container;
    Keychain& keychain = Keychain::shared();
    std::string logged;
};

TEST_F(KeychainTest, AnInterruptedWritesTemporaryGoesAtFirstUse) {
    std::filesystem::path file = Container::shared().keychainFile();
    // The name has the shape of an interrupted write's temporary beside the keychain file, and it
    // holds a passcode.
    std::filesystem::path stale = file.parent_path() / ("." + file.filename().string() + ".AbC123");
    ASSERT_TRUE(FileManager::writeFileAtomically(stale, R"({"Passcode":{"passcode":"1234"}})", 0600));
    // The first access must ignore the temporary's contents and remove it.
    EXPECT_EQ(keychain.passwordStatus("Passcode", "passcode"), KeychainStatus::NotFound);
    EXPECT_FALSE(FileManager::fileExists(stale)) << "an older passcode lay in it";
}

TEST_F(KeychainTest, AddUpdateReadAndDelete) {
    // Reading and removing a missing item both report NotFound, not Failure.
    EXPECT_EQ(keychain.passwordStatus("Morvane", "MorvaneEmail"), KeychainStatus::NotFound);
    EXPECT_EQ(keychain.removePassword("Morvane", "MorvaneEmail"), KeychainStatus::NotFound);
    EXPECT_EQ(keychain.setPassword("Morvane", "MorvaneEmail", "ada@example.org"), KeychainStatus::Ok);
    EXPECT_EQ(keychain.setPassword("Morvane", "MorvanePassword", "s3cret"), KeychainStatus::Ok);
    EXPECT_EQ(keychain.setPassword("Passcode", "passcode_on", "NO"), KeychainStatus::Ok);
    EXPECT_EQ(keychain.setPassword("Morvane", "MorvanePassword", "n3w"), KeychainStatus::Ok);
    EXPECT_EQ(keychain.password("Morvane", "MorvanePassword"), "n3w");
    EXPECT_EQ(keychain.password("Morvane", "MorvaneEmail"), "ada@example.org");
    // Lookups are per service: this account exists only under another service.
    EXPECT_EQ(keychain.password("Passcode", "MorvaneEmail"), std::nullopt);
    EXPECT_EQ(keychain.removePassword("Morvane", "MorvanePassword"), KeychainStatus::Ok);
    EXPECT_EQ(keychain.passwordStatus("Morvane", "MorvanePassword"), KeychainStatus::NotFound);
    EXPECT_EQ(keychain.password("Passcode", "passcode_on"), "NO");
    // An empty password is stored and found, so it is distinct from absence.
    EXPECT_EQ(keychain.setPassword("Passcode", "empty", ""), KeychainStatus::Ok);
    EXPECT_EQ(keychain.passwordStatus("Passcode", "empty"), KeychainStatus::Ok);
}

TEST_F(KeychainTest, ItemsThatBelongTogetherAreSetAndRemovedTogether) {
    ASSERT_EQ(keychain.setPassword("Morvane", "MorvaneGroups", "2,10"), KeychainStatus::Ok);
    // A nullopt value removes that account, so one call sets two items and drops the third.
    EXPECT_EQ(keychain.setPasswords("Morvane", {{"MorvaneEmail", "ada@example.org"},
                                                {"MorvanePassword", "s3cret"},
                                                {"MorvaneGroups", std::nullopt}}),
              KeychainStatus::Ok);
    EXPECT_EQ(keychain.password("Morvane", "MorvaneEmail"), "ada@example.org");
    EXPECT_EQ(keychain.password("Morvane", "MorvanePassword"), "s3cret");
    EXPECT_EQ(keychain.passwordStatus("Morvane", "MorvaneGroups"), KeychainStatus::NotFound);

    // Removing every item of a service leaves no trace of it.
    EXPECT_EQ(
        keychain.setPasswords("Morvane", {{"MorvaneEmail", std::nullopt}, {"MorvanePassword", std::nullopt}}),
        KeychainStatus::Ok);
    // Waiting for the write-through queue's flushes makes the file read below current.
    keychain.writeThroughQueue().waitForFlushes();
    // With every item gone the file holds an empty object, with no empty entry left for the
    // service.
    EXPECT_EQ(FileManager::readFile(Container::shared().keychainFile()), "{}");
}

TEST_F(KeychainTest, FileIsOwnerOnlyAndValuesAreNeverLogged) {
    ASSERT_EQ(keychain.setPassword("Morvane", "MorvanePassword", "hunter2"), KeychainStatus::Ok);
    keychain.writeThroughQueue().waitForFlushes();
    std::filesystem::path file = Container::shared().keychainFile();
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    ASSERT_TRUE(FileManager::writeFileAtomically(file, "{broken", 0600));
    // A file that does not parse makes read, status and remove report Failure, not NotFound.
    EXPECT_EQ(keychain.passwordStatus("Morvane", "MorvanePassword"), KeychainStatus::Failure);
    EXPECT_EQ(keychain.password("Morvane", "MorvanePassword"), std::nullopt);
    EXPECT_EQ(keychain.removePassword("Morvane", "MorvanePassword"), KeychainStatus::Failure);
    // A set still succeeds and starts a fresh store, with the broken file moved aside under a
    // .corrupt suffix.
    EXPECT_EQ(keychain.setPassword("Morvane", "MorvanePassword", "hunter3"), KeychainStatus::Ok);
    EXPECT_EQ(keychain.password("Morvane", "MorvanePassword"), "hunter3");
    std::filesystem::path aside = file;
    aside += ".corrupt";
    EXPECT_EQ(FileManager::readFile(aside), "{broken");
    EXPECT_FALSE(logged.empty());
    // Searching for the shared prefix shows neither hunter2 nor hunter3 was logged.
    EXPECT_EQ(logged.find("hunter"), std::string::npos);
}

} // namespace
} // namespace foundation
