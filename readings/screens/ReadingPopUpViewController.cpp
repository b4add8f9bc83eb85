/*
 * A window for one reading, with two modes chosen in viewDidLoad by status. A Purchasing reading
 * gets a question editor whose Done or Cancel dismisses the window. Any other reading gets a chat
 * table with status-dependent bar buttons, an observer registration with TarotReadings, and update
 * callbacks that redraw the chat and rebuild the buttons. lastState holds the status last drawn,
 * so returning from a pushed reply or photo screen redraws only when the status moved. On leaving,
 * the window posts the order's closed or cancelled notification for Purchasing readings and
 * displayShuffledDeckNotification for every reading.
 */
#include "readings/screens/ReadingPopUpViewController.h"

#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "readings/screens/ReadingNewSpread.h"
#include "readings/screens/ReadingPhotoViewController.h"
#include "readings/screens/TarotReadingResponseViewController.h"
#include "readings/screens/TarotReadingWebViewController.h"

#include <cmath>
#include <tuple>

namespace {

using ui::isPad;

// Fixed iPad sheet size, used by the question box and the chat frame instead of the view's bounds.
constexpr double padWidth = 540;
constexpr double padHeight = 620;

} // namespace

ReadingPopUpViewController::ReadingPopUpViewController() {
    setTitle("Reading");
}

void ReadingPopUpViewController::makeButtons() {
    // Wraps a member function as a bar button action through a weak pointer, so the buttons do not
    // keep the window alive and a tap after it has gone does nothing.
    const auto action = [weakSelf = weak_from_this()](void (ReadingPopUpViewController::*method)()) {
        return [weakSelf, method](ui::BarButtonItem&) {
            if (const auto self = std::static_pointer_cast<ReadingPopUpViewController>(weakSelf.lock())) {
                ((*self).*method)();
            }
        };
    };
    doneButton = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done,
                                                     action(&ReadingPopUpViewController::closePopUpWindow));
    // All three status buttons are made up front. readingStateSubViewsNeeded picks which one the
    // status shows.
    replyButton = ReadingStatusButton::makeReplyButton(action(&ReadingPopUpViewController::openReplyView));
    cameraButton =
        ReadingStatusButton::makePhotoButton(action(&ReadingPopUpViewController::cameraSelectedAction));
    tarotButton =
        ReadingStatusButton::makeTarotButton(action(&ReadingPopUpViewController::tarotSpreadAction));
}

void ReadingPopUpViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("ReadingPopUpViewController");
    const auto root = view();
    root->setName("readingPopUp");
    root->setBackgroundColor(ui::Color::whiteColor());
    makeButtons();
    // With no reading only Done is offered and nothing else is built, so the chat members stay
    // null.
    if (!reading) {
        navigationItem()->setLeftBarButtonItem(doneButton);
        return;
    }
    // Recorded before drawing so that viewDidAppear can tell whether the status changed while
    // other screens were on top.
    lastState = reading->status;
    // An order's question is edited with no observer and no chat.
    if (reading->status == ReadingStatus::Purchasing) {
        enterPrePurchaseQuestion();
        return;
    }
    navigationItem()->setTitle(reading->title);
    TarotReadings::getInstance().addReadingsObserver(
        std::static_pointer_cast<ReadingPopUpViewController>(shared_from_this()));
    readingStateSubViewsNeeded();
    displayChatwindow();
    bubbleTable->reloadData();
    bubbleTable->scrollToLastMessage();
    // Asks for fresh data once the stored copy is shown. The answer arrives through
    // readingHasUpdate or readingHasNoUpdate.
    TarotReadings::getInstance().checkForReadingUpdates(reading);
}

void ReadingPopUpViewController::enterPrePurchaseQuestion() {
    const auto item = navigationItem();
    item->setTitle("Your Question");
    const auto weakSelf = weak_from_this();
    item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Done", ui::BarButtonItemStyle::Plain, [weakSelf](ui::BarButtonItem&) {
            if (const auto self = std::static_pointer_cast<ReadingPopUpViewController>(weakSelf.lock())) {
                self->saveClientNewReadingQuestion();
            }
        }));
    item->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [weakSelf](ui::BarButtonItem&) {
            if (const auto self = std::static_pointer_cast<ReadingPopUpViewController>(weakSelf.lock())) {
                self->cancelClientNewReadingQuestion();
            }
        }));
    const ui::Rect bounds = view()->bounds();
    // On iPad the box is 540x310; on phones it takes the top half of the view.
    const ui::Rect frame =
        isPad() ? ui::Rect{0, 0, padWidth, 310} : ui::Rect{0, 0, bounds.width(), bounds.height() / 2};
    textBox = std::make_shared<ui::TextView>(frame);
    textBox->setName("questionText");
    textBox->setFont(ui::Font::system(17));
    textBox->setText(reading->question);
    // An empty reader name falls back to "your reader" in the placeholder.
    const std::string reader = reading->readerName.empty() ? "your reader" : reading->readerName;
    textBox->setPlaceholder("Write the question you would like " + reader +
                            " to answer in this reading, with anything they should know.");
    view()->addSubview(textBox);
    textBox->becomeFirstResponder();
}

void ReadingPopUpViewController::saveClientNewReadingQuestion() {
    textBox->resignFirstResponder();
    // The typed text replaces the question even when it is empty. With questionCancelled still
    // false, viewDidDisappear then posts closedNotification.
    reading->question = textBox->text();
    dismissOwnPresentation(true);
}

void ReadingPopUpViewController::cancelClientNewReadingQuestion() {
    textBox->resignFirstResponder();
    // Set before dismissing, so viewDidDisappear posts cancelledNotification rather than
    // closedNotification.
    questionCancelled = true;
    dismissOwnPresentation(true);
}

ui::Rect ReadingPopUpViewController::chatFrame() {
    // The sheet's bar is not laid out yet when the chat is first built: its height is then the
    // bar's standing 44 points, not the 0 of a bar never sized.
    const auto navigation = navigationController();
    const double laidOut = navigation ? navigation->navigationBar()->frame().height() : 0;
    const double barHeight = laidOut > 0 ? laidOut : 44;
    const ui::Rect bounds = view()->bounds();
    if (isPad()) {
        // With the bar at 44 points the iPad chat is 540x566 (620 - 44 - 10), and its bubbles'
        // text is 440 wide.
        return {0, 0, padWidth, padHeight - barHeight - 10};
    }
    // On phones the chat uses the view's full width and is 10 points shorter than the view.
    return {0, 0, bounds.width(), bounds.height() - 10};
}

void ReadingPopUpViewController::displayChatwindow() {
    const ui::Rect frame = chatFrame();
    std::tie(bubbleTable, bubbles) = ReadingBubbles::makeChatTable(reading, frame);
    // The bubbles' text follows the chat table, which on iPad is narrower than the view.
    bubbles->textWidth = frame.width() - 100;
    bubbles->readerPhotoNeedsName = false;
    if (!isPad()) {
        // Only on phones does the table follow the view's size. On iPad it keeps its fixed frame.
        bubbleTable->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    view()->addSubview(bubbleTable);
}

// While the reader has the reading the tarot button shows its page; a complete one offers nothing.
void ReadingPopUpViewController::readingStateSubViewsNeeded() {
    navigationItem()->setLeftBarButtonItem(doneButton);
    // The tarot button fills two places in the list, and the last entry is null, so that status
    // offers no button.
    statusButton.show(*this, reading->status, {replyButton, cameraButton, tarotButton, tarotButton, nullptr});
}

void ReadingPopUpViewController::closePopUpWindow() {
    dismissOwnPresentation(true);
}

void ReadingPopUpViewController::openReplyView() {
    // The reply screen is built once and reused by later taps, so it keeps whatever it holds
    // between visits.
    if (!readingReplyVC) {
        readingReplyVC = std::make_shared<TarotReadingResponseViewController>();
        readingReplyVC->setReading(reading);
    }
    // Without a navigation controller the tap does nothing.
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(readingReplyVC, true);
    }
}

void ReadingPopUpViewController::cameraSelectedAction() {
    // A new photo screen is made each time. Being pushed, its closePopUpWindow pops back to this
    // window.
    readingPhotoUploader = std::make_shared<ReadingPhotoViewController>(reading);
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(readingPhotoUploader, true);
    }
}

// A reader who asks for a new spread is sent it from the card picker, pushed over the window; Save
// comes back here. Otherwise the reading's page shows over the chat.
void ReadingPopUpViewController::tarotSpreadAction() {
    // When the card picker takes the request, nothing here changes.
    if (ReadingNewSpread::draw(*this, reading)) {
        return;
    }
    // The right bar item is cleared while the reading's page shows.
    navigationItem()->setRightBarButtonItem(nullptr);
    // The web view is made once, over the chat table's frame, and reused by later taps.
    if (!webView) {
        webView = std::make_shared<ui::WebView>(bubbleTable->frame());
        webView->setName("readingPage");
        webView->setScalesPageToFit(true);
        webView->setDelegate(std::static_pointer_cast<ReadingPopUpViewController>(shared_from_this()));
        view()->addSubview(webView);
    }
    // Reset so that this load shows the loading overlay again, and a failure shows the failure
    // page.
    webLoaded = false;
    const ui::Rect frame = webView->frame();
    TarotReadingWebViewController::loadReadingPage(*webView, *reading, frame.width(),
                                                   std::round(frame.height()));
}

void ReadingPopUpViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    ReadingNewSpread::handOver(segue.destinationViewController(), sender, reading);
}

void ReadingPopUpViewController::refreshReadingAction() {
    const auto self = std::static_pointer_cast<ReadingPopUpViewController>(shared_from_this());
    // When no update can be requested, a login prompt appears instead and no overlay shows.
    if (!ReadingStatusButton::requestUpdate(*this, self, reading)) {
        ReadingStatusButton::loginRequired();
        return;
    }
    // The overlay hides itself after refreshOverlaySeconds unless an answer hides it first.
    startAnimation("Checking For Update", "Contacting Server");
}

void ReadingPopUpViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // With no reading, or a Purchasing one, there is no chat to refresh, so the window is not
    // observed.
    if (!reading || reading->status == ReadingStatus::Purchasing) {
        return;
    }
    // Registered again because viewDidDisappear removes the observer, for example while a reply or
    // photo screen was pushed on top.
    TarotReadings::getInstance().addReadingsObserver(
        std::static_pointer_cast<ReadingPopUpViewController>(shared_from_this()));
    // After a photo sent from the pushed photo screen moves the status on, for example, the chat
    // and buttons are rebuilt once and lastState catches up.
    if (reading->status != lastState) {
        redraw();
        readingStateSubViewsNeeded();
        lastState = reading->status;
    }
    statusButton.showGuide(*this);
}

void ReadingPopUpViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    stopAnimation();
}

void ReadingPopUpViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    TarotReadings::getInstance().removeReadingsObserver();
    if (!reading) {
        return;
    }
    auto& centre = foundation::NotificationCenter::defaultCenter();
    if (reading->status == ReadingStatus::Purchasing) {
        // Only an order's window reports how its question ended. Its sender, this window, tells
        // the presenting screen that the notification is about its own order.
        centre.post(questionCancelled ? cancelledNotification : closedNotification, {}, this);
    }
    // Posted on each disappearance for any reading, with the reading as the object.
    centre.post(displayShuffledDeckNotification, reading);
    lastState = reading->status;
}

bool ReadingPopUpViewController::isShown(const std::shared_ptr<TarotReading>& other) const {
    // Readings match by webid, and a null on either side never matches.
    return other && reading && other->webid == reading->webid;
}

void ReadingPopUpViewController::redraw() {
    // Nothing to redraw before the chat exists, as with the question editor or a missing reading.
    if (!bubbleTable) {
        return;
    }
    bubbleTable->reloadData();
    // A completed reading keeps the client's place, unless the update closed it: the closing
    // answer is then the news and is brought into view.
    if (reading->status != ReadingStatus::Complete || reading->status != lastState) {
        bubbleTable->scrollToLastMessage();
    }
}

void ReadingPopUpViewController::readingHasUpdate(const std::shared_ptr<TarotReading>& updated) {
    // Only an update to this reading redraws the chat and marks its answers viewed. Updates to
    // other readings still rebuild the buttons.
    if (isShown(updated)) {
        readingStateSubViewsNeeded();
        redraw();
        TarotReadings::getInstance().markReadingResponseViewed(reading->webid);
        // Recorded after redraw, whose scroll choice compares the new status with the previous
        // one.
        lastState = reading->status;
    }
    readingStateSubViewsNeeded();
}

void ReadingPopUpViewController::readingHasNoUpdate(const std::shared_ptr<TarotReading>& unchanged) {
    if (isShown(unchanged)) {
        // Only an answer about this reading hides the refresh overlay.
        stopAnimation();
    }
    readingStateSubViewsNeeded();
}

void ReadingPopUpViewController::webViewDidStartLoad(ui::WebView&) {
    // The overlay shows only until the page first finishes; loads after that show none.
    if (!webLoaded) {
        startAnimation("Loading Reading...");
    }
}

void ReadingPopUpViewController::webViewDidFinishLoad(ui::WebView&) {
    webLoaded = true;
    stopAnimation();
}

void ReadingPopUpViewController::webViewDidFailLoad(ui::WebView& page, const std::string&) {
    stopAnimation();
    // A failure after the page once finished leaves the shown page in place.
    if (!webLoaded) {
        page.showFailure(TarotReadingWebViewController::pageFailure);
    }
}

void ReadingPopUpViewController::startAnimation(const std::string& label, const std::string& body) {
    // Any overlay already showing is removed without animation, so only this one stays.
    ui::ProgressOverlay::hideAllOn(*view(), false);
    HUD = ui::ProgressOverlay::showWaitingOn(*view(), label, body);
    // Hides itself after refreshOverlaySeconds unless stopAnimation ends it first.
    HUD->hide(true, refreshOverlaySeconds);
}

void ReadingPopUpViewController::startAnimation(const std::string& label) {
    // Shows the overlay through the kept HUD, with the standard "Please wait" text.
    ui::ProgressOverlay::showWaitingOn(*view(), HUD, label, "Please wait");
}

void ReadingPopUpViewController::stopAnimation() {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
}
