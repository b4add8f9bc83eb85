/*
 * Checks how the desk keeps readings in step with the website. The clients list downloads again on
 * a long pull, on coming back into view and on its refresh button. The SQLite file's header
 * counter shows how many writes each download commits. syncReadingWithWebsite settles which draft
 * wins between the device and the website and reports refusals and transport failures.
 * DeskSyncTest orders one reading and keeps the first in-progress assignment. sync() idles the run
 * loop so that whichever callback fires has filled in the Outcome before it is returned.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"
#include "readings/screens/DeskStoryboard.h"
#include "readings/screens/TarotClientsViewController.h"
#include "service/ServiceRequest.h"
#include "tests/readings/DeskTestFixture.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using foundation::Json;

class DeskSyncTest : public DeskTest {
  protected:
    void SetUp() override {
        DeskTest::SetUp();
        readingID = orderSpreadReading("Will the move go well?");
        ASSERT_GT(readingID, 0);
        downloadAssignments();
        assignment = ClientAssignments::getInProgressAssignments().at(0);
    }

    // `succeeded` and `updated` come from the success callback, and `message` and `unreachable`
    // from the failure callback; when neither fires, all keep their defaults.
    struct Outcome {
        bool succeeded = false;
        bool updated = false;
        std::string message;
        bool unreachable = false;
    };

    // The callbacks capture `outcome` by reference, so the run loop must drain before returning,
    // or the result would be read before it is filled in.
    Outcome sync() {
        Outcome outcome;
        ClientAssignments::syncReadingWithWebsite(
            assignment,
            [&](bool updated) {
                outcome.succeeded = true;
                outcome.updated = updated;
            },
            [&](const std::string& message, bool unreachable) {
                outcome.message = message;
                outcome.unreachable = unreachable;
            });
        runUntilIdle();
        return outcome;
    }

    // The website's draft edited `ago` seconds before now, by the service's own clock.
    void websiteDraft(const std::string& text, long long ago) {
        // `ago` is subtracted from the current epoch seconds, so 60 sets the draft's edit time one
        // minute before now.
        service.setDeskDraft(readingID, text, static_cast<long long>(std::time(nullptr)) - ago);
    }

    long long readingID = 0;
    std::shared_ptr<ClientAssignment> assignment;
};

// Pulling the clients list down far enough downloads the reader's readings again; a short pull
// does not, and the list comes back up once the answer is in.
TEST_F(DeskTest, PullingTheClientsListDownloadsTheReadingsAgain) {
    const auto list =
        std::static_pointer_cast<TarotClientsViewController>(DeskStoryboard::instantiateClientsList());
    navigation->pushViewController(list, false);
    runUntilIdle();
    // The list's first appearance already made one download, so every later count is measured
    // against 1.
    ASSERT_EQ(requests("clients", "upload").size(), 1u);
    EXPECT_TRUE(list->assignments.empty());
    orderSpreadReading("Will the move go well?");
    // A scroll event to a negative y pulls the table down past its top; the size of the offset
    // decides whether the refresh fires.
    const auto pull = [&](double y) {
        return driver->send({{"type", "scroll"}, {"id", list->tableView->viewID()}, {"x", 0}, {"y", y}});
    };

    // A pull to -30 makes no download and one to -80 does; afterwards the spinner has stopped and
    // the table is back at offset 0.
    ASSERT_TRUE(pull(-30)) << driver->lastError();
    EXPECT_EQ(requests("clients", "upload").size(), 1u) << "too short a pull";
    ASSERT_TRUE(pull(-80));
    EXPECT_EQ(requests("clients", "upload").size(), 2u);
    EXPECT_EQ(list->assignments.size(), 1u);
    EXPECT_FALSE(list->refreshControl->isRefreshing());
    EXPECT_EQ(list->tableView->contentOffset().y, 0);
}

// The clients act on the website while the reader is on a reading: back on the list, the readings
// are downloaded again without a pull, and the row that was tapped does not stay selected.
TEST_F(DeskTest, TheClientsListIsCurrentEachTimeItComesBackOnView) {
    orderSpreadReading("Will the move go well?");
    const auto list =
        std::static_pointer_cast<TarotClientsViewController>(DeskStoryboard::instantiateClientsList());
    navigation->pushViewController(list, false);
    runUntilIdle();
    ASSERT_EQ(list->assignments.size(), 1u);
    // Selecting row 0 pushes that reading over the list; the second order lands while the list is
    // off screen.
    ASSERT_TRUE(
        driver->send({{"type", "select"}, {"id", list->tableView->viewID()}, {"section", 0}, {"row", 0}}))
        << driver->lastError();
    runUntilIdle();
    ASSERT_NE(navigation->topViewController(), list);
    orderSpreadReading("Is the new job the right one?");

    // Coming back alone, with no pull, must cause the second upload and show both readings with no
    // row left selected.
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(requests("clients", "upload").size(), 2u);
    EXPECT_EQ(list->assignments.size(), 2u);
    EXPECT_FALSE(list->tableView->indexPathForSelectedRow().has_value());
}

// How many writes to the SQLite file were committed: its header counts them.
std::uint32_t writesCommitted(const std::filesystem::path& file) {
    // The counter is the four bytes at offset 24 of the file header, read most significant byte
    // first: bytes 00 00 01 02 give 258. If the file is missing, the read fails and the zeroed
    // buffer gives 0.
    unsigned char counter[4] = {};
    std::ifstream bytes(file, std::ios::binary);
    bytes.seekg(24);
    bytes.read(reinterpret_cast<char*>(counter), sizeof counter);
    return std::uint32_t{counter[0]} << 24 | std::uint32_t{counter[1]} << 16 |
           std::uint32_t{counter[2]} << 8 | counter[3];
}

std::shared_ptr<TarotClientsViewController> clientsList() {
    return std::static_pointer_cast<TarotClientsViewController>(DeskStoryboard::instantiateClientsList());
}

// Each download the clients list makes is one write to the disk when it brings anything new and none
// when it brings nothing; the rows are read again only after a download that stored something.
TEST_F(DeskTest, TheClientsListWritesTheDeskOnceForADownloadThatChangedAnything) {
    const long long first = orderSpreadReading("Will the move go well?");
    const long long second = orderSpreadReading("Is the new job the right one?");
    orderSpreadReading("Should I sell the house?");
    // The baseline comes from the bundled file of the same name, so each expectation counts the
    // desk's commits on top of that copy's counter.
    const auto file = ClientAssignments::assignmentsDBPath();
    const std::uint32_t seeded =
        writesCommitted(*foundation::Bundle::main().pathForResource(file.filename().string()));
    const auto list = clientsList();
    navigation->pushViewController(list, false);
    runUntilIdle();
    ASSERT_EQ(list->assignments.size(), 3u);
    EXPECT_EQ(writesCommitted(file), seeded + 1) << "the account's claim and the three readings at once";

    // `==` on these rows compares the pointers they hold, so it holds only if the refresh kept the
    // same objects rather than reading the rows again.
    const auto shown = list->assignments;
    list->refreshButtonSelected();
    runUntilIdle();
    ASSERT_EQ(requests("clients", "upload").size(), 2u);
    EXPECT_EQ(writesCommitted(file), seeded + 1) << "an unchanged download writes nothing";
    EXPECT_TRUE(list->assignments == shown) << "and leaves the rows as they were read";

    // A reader's question moves each of the first two readings to status 2, which the final count
    // expects to find in the list's rows.
    for (const long long asked : {first, second}) {
        ASSERT_EQ(asReader("question",
                           {{"readingID", std::to_string(asked)}, {"message", "Which house?"}})["status"],
                  "ok");
    }
    list->refreshButtonSelected();
    runUntilIdle();
    EXPECT_EQ(writesCommitted(file), seeded + 2) << "two changed readings in one write";
    EXPECT_EQ(std::count_if(list->assignments.begin(), list->assignments.end(),
                            [](const auto& assignment) { return assignment->status == 2; }),
              2)
        << "the rows show what the download stored";
}

// A reader with no client yet: the list says so, and nothing was written for it.
TEST_F(DeskTest, AnEmptyClientsListMakesNoDeskFile) {
    navigation->pushViewController(clientsList(), false);
    runUntilIdle();
    ASSERT_EQ(requests("clients", "upload").size(), 1u);
    EXPECT_TRUE(driver->findByName("emptyHint")) << driver->screenText();
    // An empty download must leave no database file behind, not even an empty one.
    EXPECT_FALSE(foundation::FileManager::fileExists(ClientAssignments::assignmentsDBPath()));
}

// With no draft on either side, the sync request omits `saved` and sends the stored row's edit
// time and the current time, both cut to whole seconds.
TEST_F(DeskSyncTest, AnEmptyDraftSendsNoSavedAndTheTimeOfTheStoredRow) {
    const Outcome outcome = sync();
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_FALSE(outcome.updated);
    const auto sent = requests("clients", "sync").at(0);
    EXPECT_EQ(field(sent, "saved"), "<absent>");
    EXPECT_EQ(field(sent, "readingID"), std::to_string(readingID));
    EXPECT_EQ(field(sent, "edited"),
              std::to_string(static_cast<long long>(assignment->lastedit->timeIntervalSince1970())));
    EXPECT_EQ(field(sent, "clock"),
              std::to_string(static_cast<long long>(foundation::Date::now().timeIntervalSince1970())));
}

TEST_F(DeskSyncTest, TheWebsitesNewerDraftReplacesTheDevicesAndStartsTheReading) {
    // After an hour, the stored row's edit time lies behind a website draft dated one minute ago,
    // so the website's draft is the newer one.
    driver->advance(3600);
    websiteDraft("Dear Ann, written on the website.", 60);
    const Outcome outcome = sync();
    EXPECT_TRUE(outcome.updated);
    EXPECT_EQ(assignment->status, 3u);
    const auto stored = ClientAssignments::getInProgressAssignments().at(0);
    EXPECT_EQ(stored->saved, "Dear Ann, written on the website.");
    EXPECT_EQ(stored->status, 3u);
}

TEST_F(DeskSyncTest, ADraftSavedNowIsNotOverwrittenByAnOlderWebsiteDraft) {
    // Stored an hour ago; the website draft is ten minutes old; the reader saves now.
    driver->advance(3600);
    websiteDraft("An older website draft.", 600);
    assignment->saved = "The reader's new draft.";
    assignment->status = 3;
    ASSERT_TRUE(ClientAssignments::update(*assignment));

    const Outcome outcome = sync();
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_FALSE(outcome.updated);
    EXPECT_EQ(assignment->saved, "The reader's new draft.");
    EXPECT_EQ(service.deskDraft(readingID), "The reader's new draft.");
}

TEST_F(DeskSyncTest, AFeedbackReadingKeepsItsStatusWhenTheWebsiteDraftWins) {
    // Status 5 is written to the store first, so the sync that takes the website's draft must keep
    // it rather than move the reading to 3.
    assignment->status = 5;
    ASSERT_TRUE(ClientAssignments::update(*assignment));
    driver->advance(3600);
    websiteDraft("Reply drafted on the website.", 10);
    EXPECT_TRUE(sync().updated);
    EXPECT_EQ(assignment->status, 5u);
    EXPECT_EQ(assignment->saved, "Reply drafted on the website.");
}

TEST_F(DeskSyncTest, RefusalsAndTransportFailuresReachTheFailureHandler) {
    // A webid the reader does not hold is refused by the service: the message is passed on and the
    // failure is not marked as unreachable.
    assignment->webid = 999;
    Outcome refused = sync();
    EXPECT_EQ(refused.message, "Reading not assigned to you");
    EXPECT_FALSE(refused.unreachable);

    assignment->webid = static_cast<unsigned>(readingID);
    // With the real id back, a refused connection reaches the same handler with the network
    // message and `unreachable` set.
    service.addFault("clients", "sync", {StandInFault::Kind::Refuse});
    Outcome unreachable = sync();
    EXPECT_EQ(unreachable.message, "Network connection failed.");
    EXPECT_TRUE(unreachable.unreachable);
}

// The service's rules for the reader's answers: which states each leaves and where it leads.
TEST_F(DeskSyncTest, TheServiceTakesEachAnswerOnlyInItsStates) {
    // A reply is refused in the starting state, and a submit without a message is rejected before
    // its state is checked.
    const std::string id = std::to_string(readingID);
    EXPECT_EQ(ServiceRequest::status(asReader("reply", {{"readingID", id}, {"message", "Hi"}})),
              "State Error");
    EXPECT_EQ(ServiceRequest::status(asReader("submit", {{"readingID", id}})), "Missing Message");
    const Json question = asReader("question", {{"readingID", id}, {"message", "Which city?"}});
    EXPECT_EQ(ServiceRequest::status(question), "ok");
    // The question comes back as the preamble, stored as a JSON array of strings.
    EXPECT_EQ(question["preamble"], R"(["Which city?"])");
    EXPECT_EQ(ServiceRequest::status(asReader("submit", {{"readingID", id}, {"message", "x"}})),
              "State Error")
        << "a reading waiting for the client's answer cannot be submitted";
    // A client calling the upload request is refused, because that request belongs to readers.
    EXPECT_EQ(ServiceRequest::status(asClient("clients", "upload", {})), "Access Denied")
        << "a client is no reader";
}

} // namespace
