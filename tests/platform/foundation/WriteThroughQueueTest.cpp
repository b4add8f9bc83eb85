#include "platform/foundation/WriteThroughQueue.h"

#include "FoundationTestSupport.h"
#include "platform/foundation/FileManager.h"
#include "tests/QueueHold.h"

#include <future>
#include <gtest/gtest.h>

namespace foundation {
namespace {

namespace fs = std::filesystem;

class WriteThroughQueueTest : public ::testing::Test {
  protected:
    testing::TemporaryContainer container;
    fs::path folder = container.root() / "records";

    // The names listed, split into the files and the hidden temporaries beside them.
    static std::vector<std::string> only(std::vector<std::string> names, bool hidden) {
        std::erase_if(names, [hidden](const std::string& name) { return name.starts_with(".") != hidden; });
        return names;
    }
    std::vector<std::string> temporaries() const {
        return only(FileManager::contentsOfDirectory(folder), true);
    }
};

// While its changes wait on the queue (a busy disk), a store reads each file as its last change
// left it, the bytes given or nothing after a removal, and lists the folder so, without waiting;
// no temporary on its way is swept, however long the disk keeps it. A change that lands does not
// hide a later one of the same file still waiting behind it.
TEST_F(WriteThroughQueueTest, ReadsAnswerWhatTheFilesHoldOnceTheChangesHaveLanded) {
    // Before the queue, whose end runs what is still on it.
    std::promise<void> firstLanded;
    std::promise<void> goOn;
    WriteThroughQueue writeThrough("test.writethrough");
    const fs::path removed = folder / "1.reading";
    const fs::path replaced = folder / "2.reading";
    const fs::path added = folder / "3.reading";
    ASSERT_TRUE(FileManager::writeFileAtomically(removed, "old"));
    ASSERT_TRUE(FileManager::writeFileAtomically(replaced, "old"));
    {
        QueueHold held(writeThrough.queue());
        ASSERT_TRUE(writeThrough.replaceFile(replaced, "new"));
        ASSERT_TRUE(writeThrough.replaceFile(added, "first"));
        writeThrough.removeFile(removed);
        writeThrough.queue().async([&firstLanded, waiting = goOn.get_future().share()] {
            firstLanded.set_value();
            waiting.wait();
        });
        EXPECT_TRUE(writeThrough.replaceFile(added, "second"));

        EXPECT_EQ(FileManager::readFile(replaced), "old");
        EXPECT_EQ(writeThrough.readFile(replaced), "new");
        EXPECT_EQ(writeThrough.readFile(added), "second");
        EXPECT_FALSE(writeThrough.readFile(removed));
        EXPECT_EQ(FileManager::readFile(removed), "old");
        const auto waiting = temporaries();
        EXPECT_EQ(waiting.size(), 3u);
        const auto past =
            fs::file_time_type::clock::now() - std::chrono::seconds(2 * FileManager::staleTemporaryAge);
        for (const auto& name : waiting) {
            fs::last_write_time(folder / name, past);
        }
        EXPECT_EQ(only(writeThrough.removeStaleTemporariesIn(folder), false),
                  (std::vector<std::string>{"2.reading", "3.reading"}));
        EXPECT_EQ(temporaries(), waiting);
    }
    firstLanded.get_future().wait();
    EXPECT_EQ(FileManager::readFile(added), "first");
    EXPECT_EQ(writeThrough.readFile(added), "second");
    EXPECT_TRUE(writeThrough.hasChangeOf(added));
    EXPECT_FALSE(writeThrough.hasChangeOf(replaced));

    goOn.set_value();
    writeThrough.waitForChanges();
    EXPECT_FALSE(writeThrough.hasUnlandedChanges());
    EXPECT_EQ(FileManager::readFile(added), "second");
    EXPECT_EQ(FileManager::contentsOfDirectory(folder), (std::vector<std::string>{"2.reading", "3.reading"}));
}

} // namespace
} // namespace foundation
