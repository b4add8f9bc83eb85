/*
 * Exercises FileManager's filesystem helpers inside a fresh temporary container that the fixture
 * makes for each test. The tests cover atomic and unflushed whole-file writes, reads that accept
 * only regular files, sweeping of leftover write temporaries, copy, move and remove that refuse to
 * overwrite, and checks that outside names and paths stay within a folder. Several tests build
 * their state with writeFileAtomically itself, so they depend on it creating missing parent
 * folders, as the first test shows for a/b.
 */
#include "platform/foundation/FileManager.h"

#include "FoundationTestSupport.h"
#include "platform/foundation/FileDescriptor.h"

#include <chrono>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {
namespace {

namespace fs = std::filesystem;

// Members initialise in declaration order, so root is read from an already built container;
// swapping these two fields would call root() on an unconstructed object.
class FileManagerTest : public ::testing::Test {
  protected:
    testing::TemporaryContainer container;
    fs::path root = container.root();
};

TEST_F(FileManagerTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporaries) {
    fs::path file = root / "a" / "b" / "record.json";
    ASSERT_TRUE(FileManager::writeFileAtomically(file, "first"));
    // A 5-byte file is replaced by 100000 bytes with an explicit 0600 mode; the read, the listing
    // and the stat below check the contents, that no temporary is left beside it, and the
    // permission bits.
    ASSERT_TRUE(FileManager::writeFileAtomically(file, std::string(100000, 'x'), 0600));
    EXPECT_EQ(FileManager::readFile(file), std::string(100000, 'x'));
    // Only record.json may remain, so any temporary the write used must have been renamed into
    // place or removed.
    EXPECT_EQ(FileManager::contentsOfDirectory(file.parent_path()), std::vector<std::string>{"record.json"});
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits that st_mode
    // also carries.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // A target ending in .. names no file to replace, so the write must fail rather than land
    // anywhere.
    EXPECT_FALSE(FileManager::writeFileAtomically(root / "a" / "..", "x"));
    EXPECT_FALSE(FileManager::readFile(root / "missing"));
    // root/a is a folder made by the first write; reading it must give nullopt, not an empty
    // string.
    EXPECT_FALSE(FileManager::readFile(root / "a"));
}

TEST_F(FileManagerTest, ReadsWholeRegularFilesOnlyAndNeverWaitsOnAPipe) {
    ASSERT_TRUE(FileManager::writeFileAtomically(root / "empty", ""));
    EXPECT_EQ(FileManager::readFile(root / "empty"), std::string());
    fs::create_symlink(root / "empty", root / "link");
    EXPECT_EQ(FileManager::readFile(root / "link"), std::string()) << "a link reads as its file";
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    // A FIFO with no writer would block a plain open for reading; readFile is expected to return
    // nullopt at once instead.
    EXPECT_FALSE(FileManager::readFile(root / "pipe")) << "no writer: reading must not block";
    // The same by name in an opened folder.
    ASSERT_TRUE(FileManager::writeFileAtomically(root / "inner" / "whole", "whole"));
    // The by-name overload reads relative to an open folder descriptor.
    const FileDescriptor folder = FileManager::openFolder(root);
    // Only a plain name of a regular file, or of a link to one, reads; a FIFO, a folder, a missing
    // name, a name with a slash and .. all give nullopt, even though inner/whole exists.
    const std::pair<std::string, std::optional<std::string>> byName[] = {
        {"empty", ""},
        {"link", ""},
        {"pipe", std::nullopt},
        {"inner", std::nullopt},
        {"missing", std::nullopt},
        {"inner/whole", std::nullopt},
        {"..", std::nullopt},
    };
    for (const auto& [name, contents] : byName) {
        EXPECT_EQ(FileManager::readFile(folder, name), contents) << name;
    }
    // Reading through the result of opening a missing folder must fail as well.
    EXPECT_FALSE(FileManager::readFile(FileManager::openFolder(root / "missing"), "empty"));
    // A descriptor whose size fstat cannot tell is read to its end.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "through a pipe", 14), 14);
    ::close(ends[1]);
    // The write end was closed first, so readAll reaches end of file after the 14 bytes; left
    // open, the read would wait for more.
    EXPECT_EQ(FileManager::readAll(ends[0]), "through a pipe");
    ::close(ends[0]);
}

// The size a caller took from fstat only sizes the reads: a file that grew or shrank since is
// still read whole.
TEST_F(FileManagerTest, AFileIsReadWholeWhateverSizeFstatGaveBefore) {
    const std::string contents = std::string(40000, 'x') + "end";
    ASSERT_TRUE(FileManager::writeFileAtomically(root / "record", contents));
    // The told sizes are zero, one, one short, exact, one over and three times the 40003-byte
    // file, and each must still yield exactly the contents.
    for (const std::size_t told : {std::size_t{0}, std::size_t{1}, contents.size() - 1, contents.size(),
                                   contents.size() + 1, contents.size() * 3}) {
        // A fresh descriptor each round makes every read start at the beginning of the file.
        FileDescriptor fd(::open((root / "record").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd.isValid());
        EXPECT_EQ(FileManager::readAll(fd.get(), told), contents) << "told " << told;
    }
}

// writeFileUnflushed must still replace the file whole, leave only fold in its folder and give
// mode 0600 without being asked.
TEST_F(FileManagerTest, ACacheFileReplacesTheOldWholeAndLeavesNoTemporaries) {
    fs::path file = root / "Caches" / "fold";
    ASSERT_TRUE(FileManager::writeFileUnflushed(file, "old"));
    ASSERT_TRUE(FileManager::writeFileUnflushed(file, "new"));
    EXPECT_EQ(FileManager::readFile(file), "new");
    EXPECT_EQ(FileManager::contentsOfDirectory(file.parent_path()), std::vector<std::string>{"fold"});
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(FileManagerTest, StaleTemporariesOfOneFileAreSweptUp) {
    fs::path file = root / "prefs" / "record.json";
    // Only .record.json.AbC123 is this file's temporary: the lock, the seven-character suffix,
    // another file's temporary and the .corrupt copy all survive.
    for (const char* name : {"record.json", ".record.json.AbC123", ".record.json.lock",
                             ".record.json.AbC1234", ".other.json.AbC123", "record.json.corrupt"}) {
        ASSERT_TRUE(FileManager::writeFileAtomically(file.parent_path() / name, "x"));
    }
    FileManager::removeStaleTemporaries(file);
    // The expected list is in byte order, so contentsOfDirectory must return sorted names.
    EXPECT_EQ(FileManager::contentsOfDirectory(file.parent_path()),
              (std::vector<std::string>{".other.json.AbC123", ".record.json.AbC1234", ".record.json.lock",
                                        "record.json", "record.json.corrupt"}));
}

TEST_F(FileManagerTest, AFoldersStaleTemporariesAreSweptOnceNoWriterCanOwnThem) {
    fs::path folder = root / "store";
    fs::path outside = root / "outside.json";
    ASSERT_TRUE(FileManager::writeFileAtomically(outside, "secret"));
    const char* const old[] = {"record.json",   ".record.json.AbC123", ".other.spread.xyZ789",
                               ".kvstore.json", ".record.json.lock",   "plain.AbC123"};
    for (const char* name : old) {
        ASSERT_TRUE(FileManager::writeFileAtomically(folder / name, "x"));
    }
    ASSERT_TRUE(FileManager::createDirectories(folder / ".folder.json.AbC123"));
    fs::create_symlink(outside, folder / ".link.json.AbC123");
    // Every entry that exists now is aged 5 seconds past staleTemporaryAge, which is read as
    // seconds here, so each counts as stale.
    auto longAgo =
        fs::file_time_type::clock::now() - std::chrono::seconds(FileManager::staleTemporaryAge + 5);
    // The link is not listed, so last_write_time never follows it here and outside.json keeps its
    // own time.
    for (const std::string& name : FileManager::contentsOfDirectory(folder)) {
        fs::last_write_time(folder / name, longAgo);
    }
    // Made after the ageing, this temporary is fresh and stands for a write still in progress, so
    // it must survive.
    ASSERT_TRUE(FileManager::writeFileAtomically(folder / ".busy.json.QwE456", "a write at work"));

    // Only stale dot-names shaped like temporaries that are regular files go: a folder and a link
    // of that shape stay, and the link is never followed, so outside.json is untouched.
    FileManager::removeStaleTemporariesIn(folder);
    EXPECT_EQ(FileManager::contentsOfDirectory(folder),
              (std::vector<std::string>{".busy.json.QwE456", ".folder.json.AbC123", ".kvstore.json",
                                        ".record.json.lock", "plain.AbC123", "record.json"}))
        << "links are never listed";
    EXPECT_TRUE(fs::is_symlink(folder / ".link.json.AbC123"));
    EXPECT_EQ(FileManager::readFile(outside), "secret");
}

TEST_F(FileManagerTest, CopyMoveAndRemoveNeverOverwrite) {
    ASSERT_TRUE(FileManager::writeFileAtomically(root / "deck" / "cards" / "1.png", "png"));
    EXPECT_TRUE(FileManager::copyItem(root / "deck", root / "copy"));
    EXPECT_EQ(FileManager::readFile(root / "copy" / "cards" / "1.png"), "png");
    // Copying onto an existing copy fails instead of merging or replacing.
    EXPECT_FALSE(FileManager::copyItem(root / "deck", root / "copy"));
    EXPECT_FALSE(FileManager::copyItem(root / "none", root / "other"));
    // The missing moved folder is created for the target.
    EXPECT_TRUE(FileManager::moveItem(root / "copy", root / "moved" / "deck"));
    EXPECT_FALSE(FileManager::fileExists(root / "copy"));
    // deck already exists at the target, so this move is refused.
    EXPECT_FALSE(FileManager::moveItem(root / "deck", root / "moved" / "deck"));
    fs::create_symlink(root / "deck", root / "moved" / "link");
    // Removing a link to a folder removes only the link.
    EXPECT_TRUE(FileManager::removeItem(root / "moved" / "link"));
    EXPECT_TRUE(FileManager::fileExists(root / "deck" / "cards" / "1.png"))
        << "a link goes, never what it points at";
    EXPECT_TRUE(FileManager::removeItem(root / "deck" / "cards" / "1.png"));
    EXPECT_FALSE(FileManager::fileExists(root / "deck" / "cards" / "1.png"));
    // A nonempty folder is removed whole, and a second call on the vanished path reports false.
    EXPECT_TRUE(FileManager::removeItem(root / "moved"));
    EXPECT_FALSE(FileManager::removeItem(root / "moved"));
    // A missing folder lists as empty, not as an error.
    EXPECT_EQ(FileManager::contentsOfDirectory(root / "nowhere"), std::vector<std::string>{});
}

TEST_F(FileManagerTest, NamesFromOutsideStayInTheirFolder) {
    // Only a plain single component is accepted: empty, ., .., any slash or backslash, and an
    // embedded NUL are refused; the NUL case is built with an explicit length of 3 so it stays in
    // the string.
    const std::pair<std::string, bool> names[] = {
        {"deck.sqlite", true}, {".hidden", true}, {"", false},      {".", false},
        {"..", false},         {"a/b", false},    {"..\\x", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& [name, safe] : names) {
        EXPECT_EQ(FileManager::isSafeFileName(name), safe) << name;
        // childPath must agree with isSafeFileName and give a path for exactly the accepted names.
        EXPECT_EQ(FileManager::childPath(root, name).has_value(), safe) << name;
    }
    fs::create_directories(root / "folder");
    // escape links from inside folder back to root, so the last check only passes if isInside
    // resolves links rather than comparing text.
    fs::create_directory_symlink(root, root / "folder" / "escape");
    EXPECT_TRUE(FileManager::isInside(root / "folder", root / "folder" / "file"));
    // A trailing slash on the folder and a middle folder that does not exist yet still count as
    // inside.
    EXPECT_TRUE(FileManager::isInside(root / "folder/", root / "folder" / "new" / "file"));
    // A folder is not inside itself.
    EXPECT_FALSE(FileManager::isInside(root / "folder", root / "folder"));
    EXPECT_FALSE(FileManager::isInside(root / "folder", root / "folder" / ".." / "file"));
    // folder2 shares the text prefix folder but is a sibling, so matching must go by path
    // component.
    EXPECT_FALSE(FileManager::isInside(root / "folder", root / "folder2"));
    EXPECT_FALSE(FileManager::isInside(root / "folder", root / "folder" / "escape" / "file"));
}

} // namespace
} // namespace foundation
