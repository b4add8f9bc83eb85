#include "app/MorvaneUtilities.h"
#include "app/OpenEditors.h"
#include "platform/services/Bitmap.h"
#include "platform/services/PngCodec.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"
#include "readings/screens/ClientReadingViewController.h"
#include "readings/screens/ClientSpreadViewController.h"
#include "readings/screens/DeskEditorViewController.h"
#include "readings/screens/DeskStoryboard.h"
#include "readings/screens/PreviousReadingViewController.h"
#include "readings/screens/PreviousReadingsTableViewController.h"
#include "readings/screens/ReadingImageViewController.h"
#include "readings/screens/UIBubbleTableView.h"
#include "service/ServiceRequest.h"
#include "spreads/UserSpread.h"
#include "standin/StandInReadings.h"
#include "tests/readings/DeskTestFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using foundation::Json;

class ClientReadingScreenTest : public DeskTest {
  protected:
    // The client orders a spread reading with the question used by the greeting and header checks.
    // The desk then downloads it, so every test begins with one stored reading of status 1.
    void SetUp() override {
        DeskTest::SetUp();
        readingID = orderSpreadReading("Will the move go well?");
        downloadAssignments();
        assignment = stored(readingID);
        ASSERT_TRUE(assignment);
    }

    // Writes status and draft through ClientAssignments::update, so both the screen's object and
    // the stored reading carry them.
    void setDraft(unsigned status, const std::string& draft) {
        assignment->status = status;
        assignment->saved = draft;
        ASSERT_TRUE(ClientAssignments::update(*assignment));
    }

    // Names of the control buttons in the order the screen laid them out.
    std::vector<std::string> buttons(const ClientReadingViewController& screen) const {
        std::vector<std::string> names;
        for (const auto& button : screen.controlButtons) {
            names.push_back(button->name());
        }
        return names;
    }

    // Taps a control button, then OK on the confirmation.
    void confirm(const std::string& button) {
        // lastError explains a tap or alert answer the driver could not perform.
        ASSERT_TRUE(driver->tap(button)) << driver->lastError();
        ASSERT_TRUE(driver->answerAlert("OK")) << driver->lastError();
        // Lets the request and its answer alert finish before the caller checks them.
        runUntilIdle();
    }

    std::shared_ptr<DeskEditorViewController> editor() const {
        // Empty when the top screen is not an editor.
        return std::dynamic_pointer_cast<DeskEditorViewController>(navigation->topViewController());
    }

    long long readingID = 0;
    std::shared_ptr<ClientAssignment> assignment;
};

// Status, draft words and the buttons they show for a reading of three cards.
struct ButtonCase {
    // Status of the reading when the buttons are loaded.
    unsigned status;
    // Word count of the draft placed in saved.
    std::size_t words;
    // Feedback text, as the service's list form or as plain text.
    const char* feedback;
    // Button names expected, in order.
    std::vector<std::string> shown;
};

TEST_F(ClientReadingScreenTest, ButtonsFollowTheStatusAndTheDraftsLength) {
    // With this reading's three cards, a 90-word draft still offers reject and question, while 91
    // words is enough to send. At status 5, an empty draft with feedback closes, and one word
    // replies. Statuses 4 and 10 leave nothing to do.
    const ButtonCase cases[] = {
        {1, 0, "", {"rejectControlButton", "questionControlButton"}},
        {3, 90, "", {"rejectControlButton", "questionControlButton"}},
        {3, 91, "", {"sendControlButton"}},
        {5, 0, R"(["Thanks!"])", {"closeControlButton"}},
        {5, 1, "Thanks!", {"sendControlButton"}},
        {4, 200, "", {}},
        {10, 0, "", {}},
    };
    auto screen = openReading(assignment);
    for (const auto& row : cases) {
        assignment->status = row.status;
        assignment->saved = words(row.words);
        assignment->feedback = row.feedback;
        // The one screen is reused; passing false lays out the buttons without the sync button.
        screen->loadControlButtons(false);
        EXPECT_EQ(buttons(*screen), row.shown) << row.status << " with " << row.words << " words";
    }
    assignment->status = 3;
    // Passing true puts the sync button first.
    screen->loadControlButtons(true);
    EXPECT_EQ(buttons(*screen).front(), "syncControlButton");
    EXPECT_EQ(screen->controlButtons[1]->frame().origin.x, 128) << "two buttons sit at 64 and 192";
}

TEST_F(ClientReadingScreenTest, AReadingWithoutSpreadsSendsAnyDraftAndOtherReadingsShowPrevious) {
    // A package reading has no spreads. It is ordered by the client and downloaded by a second
    // reader account, which is the one the service assigns it to.
    const long long packageReading =
        foundation::jsonInteger(asClient("packages", "reading", {{"package", "2"}})["reading"]["id"]);
    service.createAccount("casimir@morvane.test", "reader-2", 0, "2,10", 2);
    signInAs("casimir@morvane.test", "reader-2");
    const auto answer = send("clients", "upload", {}, "casimir@morvane.test", "reader-2");
    for (const auto& reading : answer["readings"]) {
        ClientAssignments::saveUploadedReadingAssignment(reading);
    }
    auto reading = stored(packageReading);
    ASSERT_TRUE(reading);
    reading->status = 3;
    reading->saved = "Yes.";
    auto screen = openReading(reading);
    // A one-word draft is enough here, where the three-card reading above needs 91.
    EXPECT_EQ(buttons(*screen), std::vector<std::string>{"sendControlButton"})
        << "no cards, so one word is enough";
}

// The clients list and a client's earlier readings show a row per reading, which opens it.
TEST_F(ClientReadingScreenTest, TheDeskListsOpenTheirReadings) {
    navigation->pushViewController(DeskStoryboard::instantiateClientsList(), false);
    runUntilIdle();
    // A clients row reads as the first name followed by the status wording in brackets.
    EXPECT_TRUE(driver->findByText(assignment->firstname + " (" + assignment->readingStatusString() + ")"))
        << driver->screenText();
    ASSERT_TRUE(driver->selectRow("clientsTable", 0, 0)) << driver->lastError();
    runUntilIdle();
    const auto reading =
        std::dynamic_pointer_cast<ClientReadingViewController>(navigation->topViewController());
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->assignment->webid, assignment->webid);

    auto earlier = std::static_pointer_cast<PreviousReadingsTableViewController>(
        DeskStoryboard::instantiatePreviousReadings());
    // Without a completed date the row must show none, not the date of time zero.
    assignment->completed.reset();
    earlier->previousReadings = {assignment};
    navigation->pushViewController(earlier, false);
    runUntilIdle();
    EXPECT_EQ(earlier->title(), assignment->firstname);
    EXPECT_TRUE(driver->findByText(assignment->package)) << driver->screenText();
    EXPECT_EQ(driver->screenText().find("1970"), std::string::npos) << "no date for a reading not completed";
    ASSERT_TRUE(driver->selectRow("previousReadingsTable", 0, 0)) << driver->lastError();
    runUntilIdle();
    const auto opened =
        std::dynamic_pointer_cast<PreviousReadingViewController>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->assignment, assignment);
}

TEST_F(ClientReadingScreenTest, FeesAreTheReadersShare) {
    EXPECT_EQ(ClientReadingViewController::feeText(0), "Free");
    EXPECT_EQ(ClientReadingViewController::feeText(30), "$0.21");
    EXPECT_EQ(ClientReadingViewController::feeText(1234), "$8.64");
    // Runs of spaces and a newline separate words; punctuation stays inside them, so six words are
    // counted.
    EXPECT_EQ(ClientReadingViewController::wordCount("It's  a new\nday, isn't it?"), 6u);
    EXPECT_EQ(ClientReadingViewController::wordCount(""), 0u);
}

TEST_F(ClientReadingScreenTest, ASubmittedReadingReachesTheClientAndLeavesTheList) {
    setDraft(3, words(100));
    openReading(assignment);
    // A 100-word draft is long enough for three cards, so the confirmation appears and OK sends
    // it.
    confirm("sendControlButton");
    EXPECT_EQ(alertTitle(), "Reading Submitted");
    const auto sent = requests("clients", "submit").at(0);
    EXPECT_EQ(field(sent, "message"), words(100));
    EXPECT_EQ(field(sent, "readingID"), std::to_string(readingID));
    EXPECT_EQ(assignment->status, 4u);
    EXPECT_FALSE(assignment->saved);
    // The sent text becomes the stored interpretation, and the draft is gone.
    EXPECT_EQ(stored(readingID)->interpretation, words(100));
    EXPECT_TRUE(ClientAssignments::getInProgressAssignments().empty());
    // Read back as the client, the service holds the same text and status.
    const Json client = asClient("reading", "fetch", {{"reading_id", std::to_string(readingID)}});
    EXPECT_EQ(client["reading"]["interpretation"], words(100));
    EXPECT_EQ(client["reading"]["status"], 4);
}

TEST_F(ClientReadingScreenTest, AShortReadingIsNotSent) {
    // One spread with one card. The check below shows 59 words is below what such a reading needs,
    // and the warning comes before any confirmation.
    assignment->spreadlist->resize(1);
    assignment->spreadlist->front()->cards.resize(1);
    setDraft(3, words(59));
    openReading(assignment);
    ASSERT_TRUE(driver->tap("sendControlButton"));
    EXPECT_EQ(alertTitle(), "Reading too short");
    EXPECT_TRUE(requests("clients", "submit").empty());
}

TEST_F(ClientReadingScreenTest, FailedAnswersKeepTheDraftAndSayWhy) {
    setDraft(3, words(100));
    openReading(assignment);
    // The next submit loses its connection. The draft must survive in the file, and the status
    // must stay 3.
    service.addFault("clients", "submit", {StandInFault::Kind::DropConnection});
    confirm("sendControlButton");
    EXPECT_EQ(alertTitle(), "Reading Submission Failed");
    EXPECT_EQ(alertMessage(), "Internet connection error. Please try again later...");
    EXPECT_EQ(assignment->status, 3u);
    EXPECT_EQ(stored(readingID)->saved, words(100));

    // Each failure's alert is dismissed before the next attempt.
    driver->answerAlert("OK");
    // This time the service answers with a refusal, which must be worded apart from a lost
    // connection.
    service.addFault("clients", "submit", {StandInFault::Kind::Refuse});
    confirm("sendControlButton");
    EXPECT_EQ(alertMessage(), "The service refused it (HTTP 503). Your text is kept.")
        << "an answer of the service is no lost connection";
    EXPECT_EQ(stored(readingID)->saved, words(100));

    driver->answerAlert("OK");
    // A draft longer than ServiceRequest::largestMessage allows is refused on the desk. The submit
    // requests stay at the two faulted attempts.
    setDraft(3, words(ServiceRequest::largestMessage / 5 + 1));
    confirm("sendControlButton");
    EXPECT_EQ(alertTitle(), "Reading Submission Failed");
    EXPECT_EQ(alertMessage().rfind("The service takes at most 512 KB in one message", 0), 0u)
        << alertMessage();
    EXPECT_TRUE(requests("clients", "submit").size() == 2u) << "refused before it was sent";
    // A normal draft is restored so the last failure comes only from the reading's state on the
    // service.
    setDraft(3, words(100));

    driver->answerAlert("OK");
    // The reader asks a question on the website, so the service's reading no longer takes a
    // submission.
    asReader("question", {{"readingID", std::to_string(readingID)}, {"message", "Asked on the website"}});
    confirm("sendControlButton");
    EXPECT_EQ(alertTitle(), "Reading Submission Failed");
    EXPECT_EQ(alertMessage(), "This reading cannot be submitted now.");
    EXPECT_EQ(stored(readingID)->saved, words(100));
}

TEST_F(ClientReadingScreenTest, AQuestionNeverTakesTheInterpretationsPlace) {
    setDraft(3, words(20));
    openReading(assignment);
    // Opened twice, cancelled once: one question goes.
    ASSERT_TRUE(driver->tap("questionControlButton"));
    // Cancelling the first editor must send nothing.
    editor()->cancelButton();
    runUntilIdle();
    ASSERT_TRUE(driver->tap("questionControlButton"));
    ASSERT_TRUE(driver->type("textInputWindow", "Which city are you moving to?"));
    editor()->sendButton();
    runUntilIdle();

    ASSERT_EQ(requests("clients", "question").size(), 1u);
    EXPECT_EQ(field(requests("clients", "question")[0], "message"), "Which city are you moving to?");
    EXPECT_EQ(alertTitle(), "Question Requested");
    EXPECT_EQ(assignment->status, 2u);
    // The question is stored in the list form the service uses for texts.
    EXPECT_EQ(assignment->preamble, R"(["Which city are you moving to?"])");
    EXPECT_EQ(assignment->saved, words(20)) << "the interpretation draft is untouched";
    EXPECT_EQ(stored(readingID)->saved, words(20));
}

TEST_F(ClientReadingScreenTest, ARejectionAsksForAReasonAndSendsIt) {
    openReading(assignment);
    // Confirming the rejection leads to an alert. OK on it opens an editor prefilled with a letter
    // to the client.
    confirm("rejectControlButton");
    EXPECT_EQ(alertTitle(), "Rejecting this Reading");
    driver->answerAlert("OK");
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->text(), std::string("Dear Nora,\nI am unable to give you this reading because..."));
    editor()->sendButton();
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Reading Rejection");
    // The sent rejection is stored with status 10.
    EXPECT_EQ(stored(readingID)->status, 10u);
    EXPECT_EQ(field(requests("clients", "reject").at(0), "message"),
              "Dear Nora,\nI am unable to give you this reading because...");
}

TEST_F(ClientReadingScreenTest, TheInterpretationEditorKeepsAndSynchronisesTheDraft) {
    // For status 1 the editor opens on a greeting built from the client's name and question.
    auto editor = DeskEditorViewController::editorForStatus(assignment);
    ASSERT_TRUE(editor);
    navigation->pushViewController(editor, false);
    runUntilIdle();
    EXPECT_EQ(editor->text(), "Dear Nora\nYour question was \"Will the move go well?\"\n");
    // The 216 points below the text view are left for the keyboard.
    EXPECT_EQ(editor->textInputWindow->frame().height(), editor->view()->bounds().height() - 216)
        << "the text ends where the keyboard begins";
    // Saving an empty text writes nothing, so the reading stays New.
    driver->type("textInputWindow", "");
    editor->saveButton();
    runUntilIdle();
    EXPECT_EQ(stored(readingID)->status, 1u) << "an empty interpretation changes nothing";

    editor = DeskEditorViewController::editorForStatus(assignment);
    navigation->pushViewController(editor, false);
    runUntilIdle();
    driver->type("textInputWindow", "The cards favour the move.");
    editor->saveButton();
    runUntilIdle();
    // A non-empty save makes the reading Edited, stores the draft, and sends it to the service as
    // the desk's draft.
    EXPECT_EQ(stored(readingID)->status, 3u);
    EXPECT_EQ(stored(readingID)->saved, "The cards favour the move.");
    EXPECT_EQ(service.deskDraft(readingID), "The cards favour the move.");

    editor = DeskEditorViewController::editorForStatus(assignment);
    navigation->pushViewController(editor, false);
    runUntilIdle();
    // Once a draft exists, reopening shows it instead of the greeting.
    EXPECT_EQ(editor->text(), "The cards favour the move.") << "the draft, not the greeting";
}

TEST_F(ClientReadingScreenTest, AnUnreachableWebsiteOffersTheSyncButton) {
    setDraft(3, words(10));
    // The sync request made when the screen opens is refused, so the screen warns and offers to
    // sync.
    service.addFault("clients", "sync", {StandInFault::Kind::Refuse});
    auto screen = openReading(assignment);
    EXPECT_EQ(alertTitle(), "Website Unreachable");
    EXPECT_EQ(buttons(*screen).front(), "syncControlButton");
}

// The header says what the reader's last action made of the reading.
TEST_F(ClientReadingScreenTest, TheHeaderFollowsTheReadersActions) {
    const std::string id = std::to_string(readingID);
    // The desk's interpretation is sent and the client replies. After the download the reading is
    // at status 5 with feedback.
    ASSERT_EQ(asReader("submit", {{"readingID", id}, {"message", words(100)}})["status"], "ok");
    ASSERT_EQ(asClient("reading", "reply", {{"reading_id", id}, {"question", "And the job?"}})["status"],
              "ok");
    downloadAssignments();
    assignment = stored(readingID);
    setDraft(5, "The job comes in spring.");
    auto screen = openReading(assignment);
    // With feedback waiting, the header shows the feedback before the question.
    EXPECT_EQ(screen->questionBox->text().rfind("Feedback Comments:", 0), 0u);
    const double questionTopWithButtons = screen->questionBox->frame().y();
    confirm("sendControlButton");
    EXPECT_EQ(alertTitle(), "Reply Sent");
    EXPECT_EQ(screen->statusLabel->text(), "Additional");
    // After the reply the header falls back to the original question, and the status reads
    // Additional.
    EXPECT_EQ(screen->questionBox->text(), "Will the move go well?");
    // Nothing left to do: the header and the conversation move up into the buttons' empty band.
    ASSERT_TRUE(screen->controlButtons.empty());
    // With no buttons, the question box moves up by more than 80 points from where it sat above
    // the buttons.
    EXPECT_LT(screen->questionBox->frame().y(), questionTopWithButtons - 80);
    EXPECT_LT(screen->timeCreatedLabel->frame().y(), 20);
    // The conversation starts 6 points below the question box.
    EXPECT_EQ(screen->bubbleTable->frame().y(), screen->questionBox->frame().maxY() + 6);
}

// Asked for a new spread, the client drew one: the desk shows the newest and reaches each.
TEST_F(ClientReadingScreenTest, TheNewestSpreadShowsAndEachSpreadCanBeReached) {
    const std::string id = std::to_string(readingID);
    service.changeReadings([&](StandInReadings& readings) {
        readings.changeReading(readingID, {{"status", 9}, {"preamble", "Please draw once more."}});
    });
    ASSERT_EQ(asClient("reading", "addspread",
                       {{"reading", id}, {"spread", R"({"type":301,"deck":1,"cards":"7"})"}})["status"],
              "ok");
    downloadAssignments();
    assignment = stored(readingID);
    ASSERT_EQ(assignment->spreadlist->size(), 2u);
    EXPECT_NE(assignment->preamble.find("Please draw once more."), std::string::npos);

    auto screen = openReading(assignment);
    // The screen opens on the spread added last.
    EXPECT_EQ(screen->spread, assignment->spreadlist->back());
    const auto spreadButton = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(spreadButton);
    EXPECT_EQ(spreadButton->title(), "Spreads");
    screen->chooseSpread();
    // The spread chooser is an alert with one choice per spread; "Spread 1" picks the first.
    ASSERT_TRUE(driver->answerAlert("Spread 1")) << driver->lastError();
    runUntilIdle();
    const auto shown = std::dynamic_pointer_cast<ClientSpreadViewController>(navigation->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->userSpread, assignment->spreadlist->front());
}

// A row says how long ago the reading was ordered and the package's whole name, a long one too.
TEST_F(ClientReadingScreenTest, AClientsRowShowsThePackagesWholeName) {
    // Backdating the start by three hours gives the row an age to show. A missing start counts
    // from the default Date.
    assignment->started = assignment->started.value_or(foundation::Date()).addingTimeInterval(-3 * 3600.0);
    ASSERT_TRUE(ClientAssignments::update(*assignment));
    navigation->pushViewController(DeskStoryboard::instantiateClientsList(), false);
    runUntilIdle();
    std::shared_ptr<ui::Label> line;
    // A std::function lets the lambda call itself to walk every nested view.
    const std::function<void(const std::shared_ptr<ui::View>&)> find =
        [&](const std::shared_ptr<ui::View>& view) {
            const auto label = std::dynamic_pointer_cast<ui::Label>(view);
            if (label && label->text().ends_with(" - " + assignment->package)) {
                line = label;
            }
            for (const auto& inner : view->subviews()) {
                find(inner);
            }
        };
    find(navigation->view());
    ASSERT_TRUE(line) << driver->screenText();
    // The line must be long enough that it would not fit unwrapped.
    EXPECT_GT(line->text().size(), 40u) << "a long line: " << line->text();
    std::string shown;
    for (const auto& part : line->textLines()) {
        shown += part;
    }
    // The label's wrapped lines joined together must equal its whole text, so no part of the
    // package name is cut off.
    EXPECT_EQ(shown, line->text());
}

// An empty desk says so instead of showing a blank table.
TEST_F(ClientReadingScreenTest, AnEmptyClientsListSaysNoClientIsWaiting) {
    // Status 4 leaves no reading in progress, so the list is empty.
    setDraft(4, "");
    navigation->pushViewController(DeskStoryboard::instantiateClientsList(), false);
    runUntilIdle();
    EXPECT_TRUE(driver->findByName("emptyHint")) << driver->screenText();
    setDraft(3, "");
    // viewWillAppear reloads the list, which now holds the Edited reading again.
    navigation->topViewController()->viewWillAppear(false);
    EXPECT_FALSE(driver->findByName("emptyHint"));
}

class iPadClientReadingTest : public ClientReadingScreenTest {
  protected:
    // Every inherited and new test in this class runs with the iPad layout.
    ui::DeviceKind deviceKind() const override { return ui::DeviceKind::IPad; }
};

// The desk sits in the narrow master pane: a client's picture opens over the whole screen instead.
TEST_F(iPadClientReadingTest, AClientsPictureOpensOverTheWholeScreen) {
    auto screen = openReading(assignment);
    // A blank 400 by 300 bitmap, encoded as PNG, stands for a picture the client sent.
    const auto picture = ui::Image::fromData(*services::PngCodec::encode(services::Bitmap(400, 300)));
    screen->performSegue(ClientReadingViewController::toAssignmentImageView, picture);
    runUntilIdle();
    const auto viewer = ReadingImageViewController::viewerIn(navigation->presentedViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageView->image(), picture);
    // The reading screen stays on top of the navigation stack while the viewer is presented over
    // it.
    EXPECT_EQ(navigation->topViewController(), screen) << "presented, not pushed into the pane";
}

TEST_F(iPadClientReadingTest, TheQuestionEditorsSendSendsTheQuestion) {
    setDraft(3, words(20));
    auto screen = openReading(assignment);
    ASSERT_TRUE(driver->tap("questionControlButton"));
    ASSERT_TRUE(screen->popoverVC);
    ASSERT_TRUE(driver->type("textInputWindow", "Is the new flat near the sea?"));
    // The bar's Send beside the pop-over takes the tap, as a finger gives it.
    const auto send = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(send && send->view());
    EXPECT_EQ(send->title(), "Send");
    const ui::Rect sendRect = send->view()->windowRect();
    // A raw tap at the button's window centre, so hit testing must route it to the bar button and
    // not to the pop-over.
    ASSERT_TRUE(driver->send({{"type", "tap"}, {"x", sendRect.midX()}, {"y", sendRect.midY()}}));
    runUntilIdle();
    ASSERT_EQ(requests("clients", "question").size(), 1u);
    EXPECT_EQ(field(requests("clients", "question")[0], "message"), "Is the new flat near the sea?");
    EXPECT_EQ(stored(readingID)->status, 2u);
    // Sending the question leaves the interpretation draft as it was.
    EXPECT_EQ(stored(readingID)->saved, words(20));
}

TEST_F(iPadClientReadingTest, TheEditorInThePopOverSavesAsItCloses) {
    auto screen = openReading(assignment);
    EXPECT_EQ(screen->statusLabel->text(), "New");
    // On the iPad the editor opens in a pop-over, and saveButton on the reading screen saves and
    // closes it.
    screen->editButtoniPad();
    runUntilIdle();
    ASSERT_TRUE(screen->popoverVC);
    driver->type("textInputWindow", "Written on the iPad.");
    screen->saveButton();
    runUntilIdle();
    EXPECT_EQ(stored(readingID)->saved, "Written on the iPad.");
    EXPECT_EQ(stored(readingID)->status, 3u);
    EXPECT_EQ(screen->statusLabel->text(), "Edited") << "the header follows the saved draft";
}

// The closing word written in the pop-over goes with the close and ends the conversation.
TEST_F(iPadClientReadingTest, TheClosingWordWrittenInThePopOverIsSentWithTheClose) {
    const std::string id = std::to_string(readingID);
    // After a 600-word interpretation and the client's reply, the download leaves the reading at
    // status 5.
    ASSERT_EQ(asReader("submit", {{"readingID", id}, {"message", words(600)}})["status"], "ok");
    ASSERT_EQ(asClient("reading", "reply", {{"reading_id", id}, {"question", "And the job?"}})["status"],
              "ok");
    downloadAssignments();
    assignment = stored(readingID);
    ASSERT_EQ(assignment->status, 5u);
    auto screen = openReading(assignment);
    screen->editButtoniPad();
    runUntilIdle();
    ASSERT_TRUE(screen->popoverVC);
    driver->type("textInputWindow", "The job comes in spring. Good luck!");
    // The saved closing word becomes the draft that the close then sends.
    screen->saveButton();
    runUntilIdle();
    // The reader has gone back up to the reading before closing.
    screen->bubbleTable->setContentOffset({0, 0});
    confirm("closeControlButton");
    EXPECT_EQ(alertTitle(), "Reading Closed");
    ASSERT_EQ(requests("clients", "close").size(), 1u);
    EXPECT_EQ(field(requests("clients", "close")[0], "message"), "The job comes in spring. Good luck!");
    const auto closed = stored(readingID);
    // The closed reading has status 7 and keeps the closing word in its additional text.
    EXPECT_EQ(closed->status, 7u);
    EXPECT_NE(closed->additional.find("The job comes in spring. Good luck!"), std::string::npos)
        << closed->additional;
    EXPECT_FALSE(closed->saved) << "the sent word is no longer a draft";
    const auto& table = *screen->bubbleTable;
    // Index path of the conversation's last row, in its last section.
    const std::size_t lastSection = table.numberOfSections() - 1;
    const ui::Rect last =
        table.rectForRowAtIndexPath({lastSection, table.numberOfRowsInSection(lastSection) - 1});
    EXPECT_TRUE(last.intersects({table.contentOffset(), table.bounds().size}))
        << "the closing word is in view";
}

// Opened from the account's settings the desk has no split view: the spread is a button away.
TEST_F(iPadClientReadingTest, WithoutASplitViewTheSpreadIsPushed) {
    auto screen = openReading(assignment);
    const auto& items = screen->navigationItem()->rightBarButtonItems();
    // Without a split view, the second right bar button opens the spread.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->title(), "Spread");
    // No choice alert is answered here; the last spread is pushed directly.
    screen->chooseSpread();
    runUntilIdle();
    const auto shown = std::dynamic_pointer_cast<ClientSpreadViewController>(navigation->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->userSpread, assignment->spreadlist->back());
}

// The app going to the background or ending asks open editors to save (the app delegate does it,
// through OpenEditors): the pop-over's draft is kept as when it closes.
TEST_F(iPadClientReadingTest, TheEditorInThePopOverSavesWhenTheAppGoesAway) {
    auto screen = openReading(assignment);
    screen->editButtoniPad();
    runUntilIdle();
    ASSERT_TRUE(screen->popoverVC);
    driver->type("textInputWindow", "Written before the app went away.");
    // The same call the app delegate makes when the app leaves the foreground or ends. It saves
    // the pop-over's text without closing it by hand.
    OpenEditors::requestSave();
    runUntilIdle();
    EXPECT_EQ(stored(readingID)->saved, "Written before the app went away.");
}

} // namespace
