/*
 * UI tests for the client's reading screens run against the test service: the conversation, its
 * pop-up, the reply editor, the readings list, the reading's web page and the photo screen. A test
 * first puts readings on the service with serviceReading, then showApp shows a navigation stack,
 * logs in as the demo client, marks the first-time guides seen and downloads the readings, so
 * showApp must follow the readings it should download. Screens are pushed on or presented from
 * that one stack, and the loop is drained with runUntilIdle before each check. Service changes
 * made later reach the app only through a refresh or an update check.
 */
#include "app/HelpPopUpViewController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Bitmap.h"
#include "platform/services/JpegCodec.h"
#include "platform/services/PngCodec.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "readings/TarotReadings.h"
#include "readings/screens/ReadingImageViewController.h"
#include "readings/screens/ReadingPhotoViewController.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "readings/screens/ReadingTableViewCell.h"
#include "readings/screens/ReadingsStoryboard.h"
#include "readings/screens/TarotReadingResponseViewController.h"
#include "readings/screens/TarotReadingViewController.h"
#include "readings/screens/TarotReadingWebViewController.h"
#include "readings/screens/UserTarotReadingsViewController.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "tests/TestPaths.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::Json;

// Every screen in these tests is pushed on or presented from the one stack in navigation.
class ReadingScreensTest : public ServiceTest {
  protected:
    // A reading of the demo client on the service, moved by its reader to `status` with a message.
    long long serviceReading(unsigned status, const Json& changes = Json::object()) {
        // The id is carried out of the changeReadings callback; the question is fixed, so every
        // reading opens with the same client bubble.
        long long id = 0;
        service.changeReadings([&](StandInReadings& readings) {
            id = readings.addReading(StandInService::demoClientEmail, 1,
                                     {{"question", "Will the move go well?"}});
            Json all = changes;
            // status is set last so it wins over any status in changes.
            all["status"] = status;
            readings.changeReading(id, all);
        });
        return id;
    }
    // The app on `device` with the account logged in, the guides seen, and the account's readings downloaded.
    void showApp(ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        // A fresh stack on each call, since one test shows the app once per device.
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        show(navigation, device, [this] {
            logInAsClient();
            // With these guides marked seen, no help pop-up covers the screens the tests tap.
            for (const char* page : {"ReplyInReading", "PhotoForReading", "NewSpreadForReading"}) {
                HelpPopUpViewController::setPageHelperHasBeenSeen(page);
            }
        });
        // Downloads the account's readings into the store so getReadingWithID finds the ones
        // serviceReading made.
        TarotReadings::getInstance().uploadAllReadings();
        runUntilIdle();
    }
    std::shared_ptr<TarotReadingViewController> openConversation(long long id) {
        auto conversation = ReadingsStoryboard::instantiateReadingConversation();
        // The store is keyed by unsigned ids; the reading is set before the push so the screen
        // loads with it.
        conversation->setReading(TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id)));
        navigation->pushViewController(conversation, false);
        runUntilIdle();
        return conversation;
    }
    // The reading's pop-up in a form sheet, as the iPad shows it.
    std::pair<std::shared_ptr<ReadingPopUpViewController>, std::shared_ptr<ui::NavigationController>>
    presentPopUpSheet(long long id) {
        auto popUp = std::make_shared<ReadingPopUpViewController>();
        popUp->setReading(TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id)));
        auto sheet = std::make_shared<ui::NavigationController>(popUp);
        // The sheet is returned with the pop-up so tests can check what is pushed inside it and
        // where it ends.
        sheet->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        navigation->presentViewController(sheet, false);
        runUntilIdle();
        return {popUp, sheet};
    }
    // The reading's page as the page screen shows it, or as its pop-up does after the tarot button.
    std::shared_ptr<ui::WebView> openReadingPage(const std::shared_ptr<TarotReading>& reading, bool popUp) {
        // In the pop-up the page appears only after tarotSpreadAction, so the loop is drained once
        // for the pop-up to load and again for the page.
        if (popUp) {
            auto window = std::make_shared<ReadingPopUpViewController>();
            window->setReading(reading);
            navigation->presentViewController(std::make_shared<ui::NavigationController>(window), false);
            runUntilIdle();
            window->tarotSpreadAction();
            runUntilIdle();
            return window->webView;
        }
        auto page = std::make_shared<TarotReadingWebViewController>();
        page->setReading(reading);
        navigation->pushViewController(page, false);
        runUntilIdle();
        return page->webView;
    }
    // Undoes openReadingPage: dismiss the presented pop-up, or pop back to the root from the
    // pushed page.
    void closeReadingPage(bool popUp) {
        if (popUp) {
            navigation->dismissViewController(false);
        } else {
            navigation->popToRootViewController(false);
        }
        runUntilIdle();
    }
    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }
    // Taps as a person would: on the screen as the page draws it, laid out after the last change.
    bool tap(std::string_view key) {
        driver->screen();
        // false when no such control is found; callers print driver->lastError() then.
        return driver->tap(key);
    }
    static std::string rightButton(const ui::ViewController& screen) {
        const auto item = screen.navigationItem()->rightBarButtonItem();
        if (!item) {
            return "none";
        }
        // The system refresh item is reported as "refresh", an image button as "tarot", and any
        // other button by its title, such as "Reply" or "Photo".
        if (item->systemItem() == ui::BarButtonSystemItem::Refresh) {
            return "refresh";
        }
        return item->image() ? "tarot" : item->title();
    }
    // The bubbles as "C:" (client) or "R:" (reader) and their text.
    static std::vector<std::string> bubbles(UIBubbleTableView& table) {
        std::vector<std::string> shown;
        for (const auto& section : table.bubbleSection()) {
            // Only the first bubble of each section is read; a bubble whose view is not a label,
            // such as a picture, shows as "#".
            const auto& bubble = *section.front();
            const auto label = std::dynamic_pointer_cast<ui::Label>(bubble.view());
            shown.push_back(std::string(bubble.type() == BubbleSideMine ? "C:" : "R:") +
                            (label ? label->text() : "#"));
        }
        return shown;
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ReadingScreensTest, TheRightButtonFollowsTheStatusOnEachDevice) {
    struct Case {
        unsigned status;
        const char* iPhone;
        const char* iPad;
    };
    // The devices differ only for statuses 1, 3, 5 and 7, where the iPad shows refresh or none in
    // place of the tarot button.
    const Case cases[] = {{1, "tarot", "refresh"}, {2, "Reply", "Reply"},   {3, "tarot", "refresh"},
                          {4, "Reply", "Reply"},   {5, "tarot", "refresh"}, {6, "Reply", "Reply"},
                          {7, "tarot", "none"},    {8, "Photo", "Photo"},   {9, "tarot", "tarot"},
                          {10, "none", "none"},    {12, "none", "none"}};
    for (const auto device : {ui::DeviceKind::IPhone5, ui::DeviceKind::IPad}) {
        // The readings are made afresh for each device so that showApp's download sees them on the
        // new stack.
        std::map<unsigned, long long> ids;
        for (const Case& c : cases) {
            ids[c.status] = serviceReading(c.status);
        }
        showApp(device);
        for (const Case& c : cases) {
            const auto conversation = openConversation(ids[c.status]);
            EXPECT_EQ(rightButton(*conversation), device == ui::DeviceKind::IPad ? c.iPad : c.iPhone)
                << "status " << c.status << (device == ui::DeviceKind::IPad ? " on iPad" : " on iPhone");
            // Back to the root so each conversation is pushed on a bare stack.
            navigation->popToRootViewController(false);
            runUntilIdle();
        }
    }
}

// The pop-up asks for what the conversation asks for, offers the reading's page while the reader has
// it, and closes on Done whatever the status.
TEST_F(ReadingScreensTest, ThePopUpsRightButtonFollowsTheStatus) {
    // Unlike the iPad's conversation, the pop-up shows the tarot button rather than refresh for 1,
    // 3 and 5.
    const std::pair<unsigned, const char*> cases[] = {{1, "tarot"}, {2, "Reply"}, {3, "tarot"}, {4, "Reply"},
                                                      {5, "tarot"}, {6, "Reply"}, {7, "none"},  {8, "Photo"},
                                                      {9, "tarot"}, {10, "none"}, {12, "none"}};
    std::map<unsigned, long long> ids;
    for (const auto& [status, button] : cases) {
        ids[status] = serviceReading(status);
    }
    showApp(ui::DeviceKind::IPad);
    for (const auto& [status, button] : cases) {
        const auto popUp = presentPopUpSheet(ids[status]).first;
        EXPECT_EQ(rightButton(*popUp), button) << "status " << status;
        // Done is tapped for every status, including those with no right button, and the sheet
        // must be gone afterwards.
        ASSERT_TRUE(tap("Done")) << "status " << status << ": " << driver->lastError();
        runUntilIdle();
        EXPECT_FALSE(navigation->presentedViewController()) << "status " << status;
    }
}

TEST_F(ReadingScreensTest, TheConversationShowsTheReadersAnswerAndRedrawsOnAnUpdate) {
    // Status 2 with a preamble gives two bubbles: the fixed question and this preamble.
    const long long id = serviceReading(2, {{"preamble", "Which city are you moving to?"}});
    showApp();
    const auto conversation = openConversation(id);
    EXPECT_EQ(conversation->navigationItem()->title(), "Reading");
    EXPECT_EQ(bubbles(*conversation->bubbleTable),
              (std::vector<std::string>{"C:Will the move go well?", "R:Which city are you moving to?"}));

    service.changeReadings([&](StandInReadings& readings) {
        readings.changeReading(id, {{"status", 4}, {"interpretation", "The Six of Cups says yes."}});
    });
    // The service change reaches the screen only through this refresh.
    conversation->refreshReadingAction();
    runUntilIdle();
    EXPECT_EQ(bubbles(*conversation->bubbleTable).back(), "R:The Six of Cups says yes.");
    EXPECT_FALSE(TarotReadings::getInstance().readingHasNewResponse(static_cast<unsigned>(id)))
        << "a response shown is a response seen";
}

// While an app URL waits for a reading not on the device yet, the app holds the store's observer;
// a refresh asked for by the conversation must still be answered to it, or its "Checking For
// Update" overlay stays and keeps the user on the screen.
TEST_F(ReadingScreensTest, ARefreshIsAnsweredToTheScreenThatAskedWhoeverElseListens) {
    struct Listener final : TarotReadingObserver {
        // Both callbacks count, so heard is 1 whether or not the reading changed.
        void readingHasUpdate(const std::shared_ptr<TarotReading>&) override { ++heard; }
        void readingHasNoUpdate(const std::shared_ptr<TarotReading>&) override { ++heard; }
        int heard = 0;
    };
    // Once with a change on the service and once without, since either answer must take the
    // overlay away.
    for (const bool answered : {true, false}) {
        const long long id = serviceReading(1);
        showApp(ui::DeviceKind::IPad);
        const auto conversation = openConversation(id);
        const auto other = std::make_shared<Listener>();
        // A second observer joins after the conversation is open.
        TarotReadings::getInstance().addReadingsObserver(other);
        if (answered) {
            service.changeReadings([&](StandInReadings& readings) {
                readings.changeReading(id, {{"status", 4}, {"interpretation", "The Six of Cups says yes."}});
            });
        }
        // On iPad, status 1 puts a Refresh button on the conversation, which is why the iPad is
        // used.
        ASSERT_TRUE(tap("Refresh")) << driver->lastError();
        runUntilIdle();
        const std::string shown = driver->screenText();
        EXPECT_EQ(shown.find("Checking For Update"), std::string::npos)
            << (answered ? "changed: " : "unchanged: ") << shown;
        EXPECT_EQ(other->heard, 1) << "the store's observer still hears";
        if (answered) {
            EXPECT_EQ(bubbles(*conversation->bubbleTable).back(), "R:The Six of Cups says yes.");
        }
    }
}

TEST_F(ReadingScreensTest, AnInactiveReadingNeverAsksALoggedInUserToLogIn) {
    // Status 7 is inactive: the screen has no right button, no alert comes up and no refresh
    // request is sent.
    const long long id = serviceReading(7, {{"interpretation", "All is well."}});
    showApp(ui::DeviceKind::IPad);
    const auto conversation = openConversation(id);
    EXPECT_EQ(rightButton(*conversation), "none");
    EXPECT_EQ(alertTitle(), "");
    EXPECT_TRUE(requests("reading", "refresh").empty());
}

TEST_F(ReadingScreensTest, TheReplyDraftOutlivesTheAppAndGoesOnceSent) {
    const long long id = serviceReading(2, {{"preamble", "Which city?"}});
    showApp();
    openConversation(id);
    ASSERT_TRUE(tap("Reply")) << driver->lastError();
    // The editor is pushed on the stack, so it is the top screen.
    auto editor = std::dynamic_pointer_cast<TarotReadingResponseViewController>(top());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->navigationItem()->title(), "Question");
    ASSERT_TRUE(driver->type("replyText", "Lisbon, in the spring."));

    // The object before the restart, kept to prove the store later holds a new one.
    const auto before = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id));
    navigation->popToRootViewController(false);
    runUntilIdle();
    // A new start on the same container: the store reads the files again into new objects.
    foundation::Container::setShared(driver->containerRoot(), test_paths::bundleDir());
    // A different object means the draft found below came from disk, not from memory.
    ASSERT_NE(TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id)), before);
    openConversation(id);
    ASSERT_TRUE(tap("Reply"));
    editor = std::dynamic_pointer_cast<TarotReadingResponseViewController>(top());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->textBox->text(), "Lisbon, in the spring.");

    // Sending posts once, closes the editor, sets the reading back to status 1, drops the draft
    // and appends the reply to the question list.
    ASSERT_TRUE(tap("Send"));
    runUntilIdle();
    const auto sent = requests("reading", "reply");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "question"), "Lisbon, in the spring.");
    EXPECT_EQ(field(sent[0], "reading_id"), std::to_string(id));
    // The reply carries no appversion field.
    EXPECT_EQ(field(sent[0], "appversion"), "<absent>");
    EXPECT_FALSE(std::dynamic_pointer_cast<TarotReadingResponseViewController>(top())) << "the editor closes";
    const auto reading = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id));
    EXPECT_EQ(reading->status, 1u);
    EXPECT_FALSE(reading->savedReply);
    EXPECT_EQ(reading->question, R"(["Will the move go well?","Lisbon, in the spring."])");
}

// The keyboard comes up with the editor and the end of a long reply can be scrolled above it.
TEST_F(ReadingScreensTest, TheReplyScrollsAboveTheKeyboardWhileItIsUp) {
    const long long id = serviceReading(2, {{"preamble", "Which city?"}});
    showApp();
    openConversation(id);
    ASSERT_TRUE(tap("Reply"));
    const auto editor = std::dynamic_pointer_cast<TarotReadingResponseViewController>(top());
    ASSERT_TRUE(editor);
    // The editor opens with the text box focused and its bottom insets raised while the keyboard
    // is up.
    EXPECT_TRUE(editor->textBox->isFirstResponder());
    EXPECT_EQ(editor->textBox->contentInset().bottom, 216);
    EXPECT_EQ(editor->textBox->scrollIndicatorInsets().bottom, 216);
    // Blurring the text box takes the keyboard down, and both insets go back to zero.
    ASSERT_TRUE(driver->send({{"type", "blur"}, {"id", editor->textBox->viewID()}}));
    EXPECT_EQ(editor->textBox->contentInset(), ui::EdgeInsets{});
    EXPECT_EQ(editor->textBox->scrollIndicatorInsets(), ui::EdgeInsets{});
}

TEST_F(ReadingScreensTest, ARefusedReplyCanBeSentAgainWithTheAccount) {
    const long long id = serviceReading(4, {{"interpretation", "Yes."}});
    showApp();
    const auto conversation = openConversation(id);
    ASSERT_TRUE(tap("Reply"));
    driver->type("replyText", "Thank you!");
    // The reader closed the reading meanwhile: the service refuses the reply.
    service.changeReadings([&](StandInReadings& readings) { readings.changeReading(id, {{"status", 7}}); });
    tap("Send");
    runUntilIdle();
    // The refusal shows as State Error; the text stays in the editor, so the same Send goes again
    // once the status is back at 4.
    EXPECT_EQ(alertTitle(), "State Error");
    driver->answerAlert("OK");
    service.changeReadings([&](StandInReadings& readings) { readings.changeReading(id, {{"status", 4}}); });
    tap("Send");
    runUntilIdle();
    const auto sent = requests("reading", "reply");
    ASSERT_EQ(sent.size(), 2u);
    // The second request still carries the account's password.
    EXPECT_EQ(field(sent[1], "password"), StandInService::demoClientPassword);
    EXPECT_EQ(alertTitle(), "");
}

TEST_F(ReadingScreensTest, TheListMarksUnseenResponsesAndDeletes) {
    const long long first = serviceReading(1);
    const long long second = serviceReading(1);
    showApp();
    const auto list = ReadingsStoryboard::instantiateReadingsList();
    navigation->pushViewController(list, false);
    runUntilIdle();
    ASSERT_EQ(list->readings.size(), 3u) << "two readings and the sample";

    service.changeReadings([&](StandInReadings& readings) {
        readings.changeReading(second, {{"status", 2}, {"preamble", "When were you born?"}});
    });
    // viewDidAppear fetches again; the second reading now has a reader's answer not yet seen.
    list->viewDidAppear(false);
    runUntilIdle();
    // Looks the row up by webid, since the tests do not fix the row order; clearColor means not
    // found.
    const auto detailColour = [&list](long long id) {
        for (std::size_t row = 0; row < list->readings.size(); ++row) {
            if (list->readings[row]->webid == id) {
                return list->tableView->cellForRowAtIndexPath({0, row})->detailTextLabel()->textColor();
            }
        }
        return ui::Color::clearColor();
    };
    // Red marks an unseen response, black none.
    EXPECT_EQ(detailColour(second), ui::Color::redColor());
    EXPECT_EQ(detailColour(first), ui::Color::blackColor());
    // Each row keeps its disclosure indicator after being redrawn.
    for (std::size_t row = 0; row < list->readings.size(); ++row) {
        EXPECT_EQ(list->tableView->cellForRowAtIndexPath({0, row})->accessoryType(),
                  ui::TableViewCellAccessoryType::DisclosureIndicator)
            << "row " << row << " after the list was drawn again";
    }

    std::size_t secondRow = 0;
    while (list->readings[secondRow]->webid != second) {
        ++secondRow;
    }
    // Opening the conversation marks the response seen.
    ASSERT_TRUE(driver->selectRow("readingsTable", 0, secondRow));
    ASSERT_TRUE(std::dynamic_pointer_cast<TarotReadingViewController>(top()));
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(detailColour(second), ui::Color::blackColor()) << "seen in the conversation";

    // After the delete, reset and the lookup show the reading is gone from the store, not only
    // from the list.
    ASSERT_TRUE(driver->deleteRow("readingsTable", 0, secondRow));
    EXPECT_EQ(list->readings.size(), 2u);
    TarotReadings::getInstance().reset();
    EXPECT_FALSE(TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(second)));
}

// The pop-up covers the list without the list disappearing: once it closes, the list shows what
// the pop-up learnt and hears of later updates again.
TEST_F(ReadingScreensTest, TheListIsCurrentOnceTheReadingsPopUpCloses) {
    const long long id = serviceReading(3);
    showApp();
    const auto list = ReadingsStoryboard::instantiateReadingsList();
    navigation->pushViewController(list, false);
    runUntilIdle();
    EXPECT_NE(driver->screenText().find("Status: In Progress"), std::string::npos) << driver->screenText();

    service.changeReadings([&](StandInReadings& readings) {
        readings.changeReading(id, {{"status", 9}, {"preamble", "Please draw again."}});
    });
    auto popUp = ReadingsStoryboard::instantiateReadingPopUp();
    popUp->setReading(TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id)));
    auto cover = std::make_shared<ui::NavigationController>(popUp);
    // OverFullScreen keeps the list on view under the pop-up, so the list has to learn the new
    // status from the pop-up's refresh rather than from reappearing.
    cover->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    navigation->presentViewController(cover, false);
    runUntilIdle();
    // The pop-up learns status 9 on opening, with no separate refresh asked for.
    EXPECT_EQ(popUp->getReading()->status, 9u) << "the pop-up refreshed the reading";
    popUp->dismissViewController(false);
    runUntilIdle();
    EXPECT_NE(driver->screenText().find("Status: New Spread Requested"), std::string::npos)
        << driver->screenText();

    service.changeReadings([&](StandInReadings& readings) { readings.changeReading(id, {{"status", 8}}); });
    // A later update check must still reach the list after the pop-up is gone.
    TarotReadings::getInstance().checkForReadingUpdates(popUp->getReading());
    runUntilIdle();
    EXPECT_NE(driver->screenText().find("Status: Media Required"), std::string::npos) << driver->screenText();
}

// A status's guide shows once the screen is on view, and only a guide shown counts as seen.
TEST_F(ReadingScreensTest, FirstTimeGuidesShowOnceTheScreenIsOnView) {
    const long long id = serviceReading(2, {{"preamble", "Which city?"}});
    showApp();
    // Clears the seen flags showApp set, so the guides can show again.
    HelpPopUpViewController::resetAllPageHelperScreenPrompts();

    auto offScreen = ReadingsStoryboard::instantiateReadingConversation();
    offScreen->setReading(TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id)));
    // Loads the view without putting it on the window.
    offScreen->view();
    EXPECT_FALSE(HelpPopUpViewController::pageHelperHasBeenSeen("ReplyInReading"))
        << "a screen not on view shows no guide, so none is seen";

    openConversation(id);
    EXPECT_TRUE(std::dynamic_pointer_cast<HelpPopUpViewController>(navigation->presentedViewController()));
    EXPECT_TRUE(HelpPopUpViewController::pageHelperHasBeenSeen("ReplyInReading"));
    // The guide is closed before the pop-up is presented from the same stack.
    navigation->dismissViewController(false);
    runUntilIdle();

    service.changeReadings([&](StandInReadings& readings) { readings.changeReading(id, {{"status", 9}}); });
    auto popUp = ReadingsStoryboard::instantiateReadingPopUp();
    popUp->setReading(TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id)));
    const auto cover = std::make_shared<ui::NavigationController>(popUp);
    navigation->presentViewController(cover, false);
    runUntilIdle();
    EXPECT_EQ(popUp->getReading()->status, 9u);
    // The pop-up learns status 9 on opening and shows that status's guide over itself.
    EXPECT_TRUE(std::dynamic_pointer_cast<HelpPopUpViewController>(cover->presentedViewController()))
        << "the pop-up's guide for the status it learnt on opening";
    EXPECT_TRUE(HelpPopUpViewController::pageHelperHasBeenSeen("NewSpreadForReading"));
}

// A refusal is the service's word and leaves the reply to be mended; a lost connection says so;
// a reply over the service's limit is not sent at all. The text is never lost.
TEST_F(ReadingScreensTest, AReplyTheServiceCannotTakeStaysWithItsText) {
    const long long id = serviceReading(4, {{"interpretation", "Yes."}});
    showApp();
    openConversation(id);
    ASSERT_TRUE(tap("Reply"));
    const auto editor = std::dynamic_pointer_cast<TarotReadingResponseViewController>(top());
    ASSERT_TRUE(editor);

    // One character over the service's limit: refused with no request made.
    const std::string tooLong(ServiceRequest::largestMessage + 1, 'x');
    driver->type("replyText", tooLong);
    tap("Send");
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Reply Too Long");
    EXPECT_TRUE(requests("reading", "reply").empty());
    EXPECT_EQ(editor->textBox->text(), tooLong);
    driver->answerAlert("OK");

    // A large reply under the limit, sent whole once the fault is gone.
    const std::string longReply(150 * 1024, 'y');
    driver->type("replyText", longReply);
    // The service refuses the next reply; the later Send succeeding shows the fault does not
    // persist.
    service.addFault("reading", "reply", {StandInFault::Kind::Refuse});
    tap("Send");
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Reply Refused");
    EXPECT_EQ(top(), editor) << "the reply stays in its editor";
    EXPECT_EQ(editor->textBox->text(), longReply);
    driver->answerAlert("OK");

    tap("Send");
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "");
    const auto reading = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id));
    // The whole text reaches the feedback list.
    EXPECT_EQ(reading->feedback, Json::array({longReply}).dump()) << "well over the old 8 KB";
}

TEST_F(ReadingScreensTest, RowHeightsFollowTheFirst160CharactersOfTheQuestion) {
    TarotReading reading;
    // A reading with no question gives the base height of 70.
    EXPECT_DOUBLE_EQ(ReadingTableViewCell::heightForCellWithReading(reading), 70);
    reading.question = std::string(300, 'w');
    const double longHeight = ReadingTableViewCell::heightForCellWithReading(reading);
    // The question is cut to its first 160 characters, so 300 characters and 160 followed by "..."
    // give the same height.
    reading.question = std::string(160, 'w') + "...";
    EXPECT_DOUBLE_EQ(ReadingTableViewCell::heightForCellWithReading(reading), longHeight);
    // summaryText counts characters, not bytes: cut at 4, "Élan vital" keeps the accented letter
    // whole; text within the limit gets no ellipsis.
    EXPECT_EQ(ReadingTableViewCell::summaryText("Élan vital", 4), "Élan...");
    EXPECT_EQ(ReadingTableViewCell::summaryText("short", 160), "short");
}

TEST_F(ReadingScreensTest, TheOrdersQuestionIsGivenOrCancelledBeforeAnythingIsPaid) {
    showApp();
    for (const bool cancel : {false, true}) {
        // A device-built reading with no id: the pop-up edits its question before anything is
        // ordered.
        auto question = std::make_shared<TarotReading>();
        question->readerName = "Isolde Marrow";
        question->question = "Earlier text";
        auto popUp = std::make_shared<ReadingPopUpViewController>();
        popUp->setReading(question);
        std::vector<std::string> posted;
        auto& centre = foundation::NotificationCenter::defaultCenter();
        // Each observer hears only notifications sent by this pop-up object.
        const auto closed = centre.addObserver(
            ReadingPopUpViewController::closedNotification,
            [&](const foundation::Notification&) { posted.push_back("closed"); }, popUp.get());
        const auto cancelled = centre.addObserver(
            ReadingPopUpViewController::cancelledNotification,
            [&](const foundation::Notification&) { posted.push_back("cancelled"); }, popUp.get());
        navigation->presentViewController(std::make_shared<ui::NavigationController>(popUp), false);
        runUntilIdle();
        EXPECT_EQ(popUp->navigationItem()->title(), "Your Question");
        EXPECT_EQ(popUp->textBox->text(), "Earlier text");
        driver->type("questionText", "Will I find the ring?");
        ASSERT_TRUE(tap(cancel ? "Cancel" : "Done")) << driver->lastError();
        runUntilIdle();
        EXPECT_EQ(posted, std::vector<std::string>{cancel ? "cancelled" : "closed"})
            << "posted by the pop-up, so only the screen that presented it hears";
        // Done keeps the typed question; Cancel leaves the earlier text.
        EXPECT_EQ(question->question, cancel ? "Earlier text" : "Will I find the ring?");
    }
}

TEST_F(ReadingScreensTest, ThePopUpOffersWhatTheStatusAsksForAndFollowsUpdates) {
    const long long id = serviceReading(2, {{"preamble", "Which city?"}});
    showApp();
    auto popUp = std::make_shared<ReadingPopUpViewController>();
    popUp->setReading(TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id)));
    navigation->presentViewController(std::make_shared<ui::NavigationController>(popUp), false);
    runUntilIdle();
    EXPECT_EQ(rightButton(*popUp), "Reply");
    // Two bubbles: the question and the preamble.
    EXPECT_EQ(bubbles(*popUp->bubbleTable).size(), 2u);

    service.changeReadings([&](StandInReadings& readings) {
        readings.changeReading(id, {{"status", 7}, {"interpretation", "Lisbon suits you."}});
    });
    // The update to status 7 takes the Reply button away and adds the interpretation as the last
    // bubble.
    TarotReadings::getInstance().checkForReadingUpdates(popUp->getReading());
    runUntilIdle();
    EXPECT_EQ(rightButton(*popUp), "none");
    EXPECT_EQ(bubbles(*popUp->bubbleTable).back(), "R:Lisbon suits you.");
}

// Both screens that show a reading's page fetch it for the signed-in account and show the service's
// page with its own address as the base, the password in no address; a page the service refuses (a
// reading of another account) ends the wait as a failed load does.
TEST_F(ReadingScreensTest, AReadingsPageIsFetchedForTheSignedInAccount) {
    // A second account whose reading the demo client must not be able to open.
    service.createAccount("wren@morvane.test", "other-client", 0, "2");
    long long own = 0;
    long long others = 0;
    service.changeReadings([&](StandInReadings& readings) {
        own = readings.addReading(StandInService::demoClientEmail, 1, {{"title", "Crossroads in May"}});
        others = readings.addReading("wren@morvane.test", 1, {{"title", "Wren's harvest"}});
    });
    struct Case {
        const char* screen;
        bool popUp;
        long long reading;
        const char* shown;
    };
    const Case cases[] = {
        {"the page screen", false, own, "Crossroads in May"},
        {"the pop-up", true, own, "Crossroads in May"},
        {"the page screen, another's reading", false, others, nullptr},
        {"the pop-up, another's reading", true, others, nullptr},
    };
    showApp();
    for (const Case& c : cases) {
        // Built here, not downloaded, with only id, status and title, so the page is fetched by id
        // alone.
        auto reading = std::make_shared<TarotReading>();
        reading->webid = static_cast<unsigned>(c.reading);
        reading->status = ReadingStatus::Assigned;
        reading->title = "Reading";
        const auto webView = openReadingPage(reading, c.popUp);
        ASSERT_TRUE(webView) << c.screen;
        // Loading has ended in both the shown and the refused cases.
        EXPECT_FALSE(webView->isLoading()) << c.screen;
        if (c.shown) {
            EXPECT_NE(webView->html().find(c.shown), std::string::npos)
                << c.screen << ": " << webView->html();
            // The base URL is the service's own appview address for this reading.
            EXPECT_NE(webView->baseURL().find("task=appview&id=" + std::to_string(c.reading)),
                      std::string::npos)
                << c.screen << ": " << webView->baseURL();
        } else {
            EXPECT_EQ(webView->html(), "") << c.screen;
        }
        const std::string screen = driver->screen().dump();
        EXPECT_EQ(screen.find("Loading Reading..."), std::string::npos) << c.screen << ": the wait ends";
        // The password appears nowhere in the screen's dump, addresses included.
        EXPECT_EQ(screen.find(StandInService::demoClientPassword), std::string::npos) << c.screen;
        closeReadingPage(c.popUp);
    }
}

// The sample reading shares its id with the service's first reading, which is someone's own.
TEST_F(ReadingScreensTest, TheSampleReadingsPageComesWithTheAppNotFromTheService) {
    service.changeReadings([&](StandInReadings& readings) {
        // The assertion checks the service gave this reading id 1, the sample's id.
        ASSERT_EQ(readings.addReading(StandInService::demoClientEmail, 1, {{"title", "Crossroads in May"}}),
                  1);
    });
    showApp();
    const auto sample = TarotReadings::getInstance().getSampleReading();
    ASSERT_TRUE(sample);
    for (const bool popUp : {false, true}) {
        const auto webView = openReadingPage(sample, popUp);
        ASSERT_TRUE(webView) << popUp;
        EXPECT_NE(webView->html().find("Sample Reading"), std::string::npos)
            << popUp << ": " << webView->html();
        // The service's reading with the same id must not show through.
        EXPECT_EQ(webView->html().find("Crossroads in May"), std::string::npos) << popUp;
        EXPECT_EQ(driver->screen().dump().find("Loading Reading..."), std::string::npos) << popUp;
        closeReadingPage(popUp);
    }
}

// A reading's page that cannot be had (here: the account logged out) says so in place of the page,
// on its own screen and over the pop-up's chat, instead of leaving an empty white page; the page
// had again takes the message away.
TEST_F(ReadingScreensTest, AReadingsPageThatCannotBeHadSaysSo) {
    const long long id = serviceReading(4);
    showApp();
    const auto reading = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id));
    ASSERT_TRUE(reading);
    for (const bool popUp : {false, true}) {
        SCOPED_TRACE(popUp ? "pop-up" : "page screen");
        // An empty password makes the page fetch fail.
        UserAccount::setMorvaneUserAccountPassword("");
        auto webView = openReadingPage(reading, popUp);
        ASSERT_TRUE(webView);
        EXPECT_TRUE(webView->html().empty());
        // The failure shows as a label over the web view, not as an empty page.
        const auto message = std::dynamic_pointer_cast<ui::Label>(webView->failureMessage());
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), TarotReadingWebViewController::pageFailure);
        closeReadingPage(popUp);

        // Logging in again restores the password; reopening shows the page and no label.
        logInAsClient();
        webView = openReadingPage(reading, popUp);
        EXPECT_FALSE(webView->html().empty());
        EXPECT_FALSE(webView->failureMessage());
        closeReadingPage(popUp);
    }
}

TEST_F(ReadingScreensTest, APhotoIsFittedToTheReadersSizeAndSent) {
    // rup "1,3" asks for types 1 and 3; the intro shows the type's title, two carriage returns,
    // then its guide.
    const long long id =
        serviceReading(8, {{"preamble", "Please send a photo of your spread."}, {"rup", "1,3"}});
    showApp();
    const auto reading = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id));
    auto photo = std::make_shared<ReadingPhotoViewController>(reading);
    navigation->pushViewController(photo, false);
    runUntilIdle();
    EXPECT_EQ(photo->intro->text(),
              "A photo of your spread\r\rLay out the cards as you drew them and take the "
              "picture from straight above, with every card in view.");
    ASSERT_TRUE(tap("Photos"));
    ASSERT_TRUE(photo->picker);
    // Data that is not a picture brings an alert and keeps the picker open.
    photo->picker->pickPictureData("not a picture");
    runUntilIdle();
    ASSERT_TRUE(driver->alert()) << "a bad file is refused";
    EXPECT_TRUE(photo->picker) << "the picker stays";
    driver->answerAlert(0);
    // 3000 by 2000 is fitted to a longest edge of 1024: the height becomes 2000 × 1024 / 3000 =
    // 682.67, rounded to 683.
    photo->picker->pickPictureData(*services::JpegCodec::encode(services::Bitmap(3000, 2000)));
    runUntilIdle();
    EXPECT_FALSE(photo->picker);
    EXPECT_EQ(photo->leftButton->title(), "Submit");
    EXPECT_TRUE(photo->intro->isHidden());
    const auto sentSize = services::JpegCodec::decode(*photo->photoData());
    ASSERT_TRUE(sentSize);
    EXPECT_EQ(sentSize->width(), 1024);
    EXPECT_EQ(sentSize->height(), 683);

    // Retake clears the photo and the left button goes back to Camera.
    ASSERT_TRUE(tap("Retake")) << driver->lastError();
    EXPECT_EQ(photo->leftButton->title(), "Camera");
    // A bitmap handed straight to the screen, as the camera does.
    photo->didFinishPickingPicture(services::Bitmap(600, 900));
    ASSERT_TRUE(tap("Submit"));
    runUntilIdle();
    // A single photo request, its file sent under imagedata as photo.jpg.
    ASSERT_EQ(requests("reading", "photo").size(), 1u);
    EXPECT_EQ(requests("reading", "photo")[0].files.at("imagedata"), "photo.jpg");
    // The service moves the reading back to status 1 once the photo arrives.
    EXPECT_EQ(reading->status, 1u);
    EXPECT_NE(top(), photo) << "the screen closes once the photo is there";
    ASSERT_EQ(reading->conversationRows().size(), 4u);
    EXPECT_FALSE(reading->conversationRows().back().text) << "the photo shows in the conversation";
}

TEST_F(ReadingScreensTest, ThePhotoRequestOpensFromTheConversationAndCanBeLeftWithoutAPhoto) {
    const long long id = serviceReading(8, {{"preamble", "Please send a photo of your palm."}, {"rup", "1"}});
    showApp();
    const auto conversation = openConversation(id);
    ASSERT_TRUE(tap("Photo")) << driver->lastError();
    // A screen in a navigation stack presents from the stack.
    const auto presented =
        std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    ASSERT_TRUE(std::dynamic_pointer_cast<ReadingPhotoViewController>(presented->topViewController()));
    // Cancelling closes the presented stack without sending anything.
    ASSERT_TRUE(tap("Cancel")) << driver->lastError();
    runUntilIdle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(rightButton(*conversation), "Photo") << "the conversation offers the photo again";
    EXPECT_TRUE(requests("reading", "photo").empty());
}

// On iPad the photo screen pushed in the reading's pop-up fits the form sheet below its bar: its
// buttons show whole.
TEST_F(ReadingScreensTest, ThePhotoScreenFitsThePopUpsSheetOnIPad) {
    const long long id = serviceReading(8, {{"rup", "1"}});
    showApp(ui::DeviceKind::IPad);
    const auto [popUp, sheet] = presentPopUpSheet(id);
    ASSERT_TRUE(tap("Photo")) << driver->lastError();
    runUntilIdle();
    // Lays the screen out so the window rects below are current.
    driver->screen();
    const auto photo = std::dynamic_pointer_cast<ReadingPhotoViewController>(sheet->topViewController());
    ASSERT_TRUE(photo);
    const ui::Rect area = photo->view()->windowRect();
    // Each button lies below the sheet's top, above its bottom and within its right edge.
    for (const auto& button : {photo->leftButton, photo->rightButton}) {
        const ui::Rect shown = button->windowRect();
        EXPECT_GE(shown.minY(), area.minY()) << button->title();
        EXPECT_LE(shown.maxY(), area.maxY()) << button->title();
        EXPECT_LE(shown.maxX(), area.maxX()) << button->title();
    }
}

// On iPad the closing answer that arrives while the pop-up is open is brought whole into view inside
// the form sheet, however long the conversation above it.
TEST_F(ReadingScreensTest, TheClosingAnswerShowsWholeInThePopUpOnIPad) {
    std::string question;
    // Twelve sentences make the preamble long enough that the chat has to scroll.
    for (int sentence = 0; sentence < 12; ++sentence) {
        question += "Dear Nora, the shop on Harbour Street has a bright year ahead. ";
    }
    const long long id = serviceReading(2, {{"preamble", question}});
    showApp(ui::DeviceKind::IPad);
    const auto [popUp, sheet] = presentPopUpSheet(id);
    service.changeReadings([&](StandInReadings& readings) {
        readings.changeReading(
            id, {{"status", 7},
                 {"interpretation", "Sundays in summer only, Nora. Good luck with the shop and "
                                    "with the new window you spoke of."}});
    });
    TarotReadings::getInstance().checkForReadingUpdates(popUp->getReading());
    runUntilIdle();
    driver->screen();
    const auto& table = *popUp->bubbleTable;
    // The last row of the last section holds the closing answer; it must lie within the visible
    // part of the table.
    const std::size_t last = table.numberOfSections() - 1;
    const ui::Rect row = table.rectForRowAtIndexPath({last, table.numberOfRowsInSection(last) - 1});
    EXPECT_GE(row.minY(), table.contentOffset().y);
    EXPECT_LE(row.maxY(), table.contentOffset().y + table.bounds().height());
    EXPECT_LE(table.windowRect().maxY(), sheet->view()->windowRect().maxY())
        << "the chat ends inside the sheet";
}

// On iPad the conversation sits in the narrow master pane: a picture tapped there opens over the
// whole screen, a photo larger than the screen shows whole, and Done brings the conversation back.
TEST_F(ReadingScreensTest, APictureOpensOverTheWholeScreenOnIPad) {
    const long long id = serviceReading(3);
    showApp(ui::DeviceKind::IPad);
    const auto conversation = openConversation(id);
    // A picture larger than the screen.
    const auto picture = ui::Image::fromData(*services::PngCodec::encode(services::Bitmap(1600, 1200)));
    // The picture is passed as the segue's sender, as a tap on a picture in the chat would pass
    // it.
    conversation->performSegue(TarotReadingViewController::toReadingImageView, picture);
    runUntilIdle();
    const auto viewer = ReadingImageViewController::viewerIn(navigation->presentedViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imageView->image(), picture);
    EXPECT_EQ(top(), conversation) << "presented, not pushed into the pane";
    driver->screen();
    // The viewer spans the whole window, not the narrow pane.
    EXPECT_EQ(viewer->view()->windowRect().width(), driver->window().bounds().width());
    const ui::Rect area = viewer->scrollView->bounds();
    // The content fits inside the scroll view, so the whole picture shows without scrolling.
    EXPECT_LE(viewer->scrollView->contentSize().width, area.width());
    EXPECT_LE(viewer->scrollView->contentSize().height, area.height());
    EXPECT_TRUE(area.contains(viewer->imageView->center())) << "kept in the middle";
    ASSERT_TRUE(tap("Done")) << driver->lastError();
    runUntilIdle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(top(), conversation);
}

TEST_F(ReadingScreensTest, ThePhotoSizeStaysWithinBoundsWhateverTheTypeSays) {
    const long long id = serviceReading(8, {{"rup", "1"}});
    showApp();
    // Saved after showApp, so the screen reads this type; its longest edge is held at
    // AttachmentType::largestMaxSize.
    TarotReading::saveReadingAttachmentTypes({{"1", {{"title", "Huge"}, {"maxsize", 1000000}}}});
    auto photo = std::make_shared<ReadingPhotoViewController>(
        TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(id)));
    navigation->pushViewController(photo, false);
    runUntilIdle();
    EXPECT_EQ(photo->longestEdge(), AttachmentType::largestMaxSize);
}

} // namespace
