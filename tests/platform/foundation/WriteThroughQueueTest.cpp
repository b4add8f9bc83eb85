#include "platform/foundation/WriteThroughQueue.h"

#include "FoundationTestSupport.h"
#include "platform/foundation/FileManager.h"
#include "tests/DiskFlushes.h"
#include "tests/QueueHold.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace foundation {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WriteThroughQueueTest : public ::testing::Test {
  protected:
    testing::TemporaryContainer container;
    fs::path folder = container.root() / "records";
};

// While the queue waits for a busy disk (held here), every change is already in the folder as it
// answered: what an end of the app leaves. Nothing is flushed by the writer, and no temporary is
// left for the queue. Once the queue runs, each file is flushed once, however often it changed
// meanwhile, and its folder after it.
TEST_F(WriteThroughQueueTest, ChangesAreInTheFilesAsTheyAnswerAndOnlyTheirFlushesWait) {
    WriteThroughQueue writeThrough("test.writethrough");
    const fs::path removed = folder / "1.reading";
    const fs::path replaced = folder / "2.reading";
    const fs::path added = folder / "3.reading";
    ASSERT_TRUE(FileManager::writeFileAtomically(removed, "old"));
    ASSERT_TRUE(FileManager::writeFileAtomically(replaced, "old"));
    DiskFlushes::clear();
    QueueHold held(writeThrough.queue());

    ASSERT_TRUE(writeThrough.replaceFile(replaced, "new"));
    ASSERT_TRUE(writeThrough.replaceFile(replaced, "newer"));
    ASSERT_TRUE(writeThrough.writeNewFile(added, "whole"));
    EXPECT_FALSE(writeThrough.writeNewFile(added, "another"))
        << "a new file never takes an older one's place";
    writeThrough.removeFile(removed);
    EXPECT_FALSE(writeThrough.replaceFile(replaced / "inside", "x"));

    EXPECT_EQ(FileManager::readFile(replaced), "newer");
    EXPECT_EQ(FileManager::readFile(added), "whole");
    EXPECT_FALSE(FileManager::fileExists(removed));
    EXPECT_EQ(FileManager::contentsOfDirectory(folder), (std::vector<std::string>{"2.reading", "3.reading"}))
        << "no temporary waits for the queue";
    struct stat status {};
    ASSERT_EQ(::stat(added.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_THAT(DiskFlushes::flushersOf(replaced), IsEmpty());
    EXPECT_THAT(DiskFlushes::flushersOf(added), IsEmpty());
    EXPECT_THAT(DiskFlushes::flushersOf(folder), IsEmpty());

    held.release();
    EXPECT_THAT(DiskFlushes::flushersOf(replaced), ElementsAre(held.worker()));
    EXPECT_THAT(DiskFlushes::flushersOf(added), ElementsAre(held.worker()));
    EXPECT_THAT(DiskFlushes::flushersOf(folder), ElementsAre(held.worker(), held.worker(), held.worker()))
        << "one flush of the folder after each file's";
}

// waitForFlushes returns once the flushes given so far have run: leaving the foreground waits for
// them, and for none when there are none.
TEST_F(WriteThroughQueueTest, WaitingForTheFlushesWaitsForTheDisk) {
    WriteThroughQueue writeThrough("test.writethrough");
    const fs::path file = folder / "draft.reply";
    writeThrough.waitForFlushes();
    DiskFlushes::clear();
    ASSERT_TRUE(writeThrough.replaceFile(file, "kept"));
    writeThrough.waitForFlushes();
    EXPECT_THAT(DiskFlushes::flushersOf(file), ::testing::SizeIs(1));
}

} // namespace
} // namespace foundation
