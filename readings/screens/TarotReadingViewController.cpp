/*
 * Shows one reading's conversation as a bubble table, with a status-driven bar button and a
 * refresh cycle against the readings store. makeButtons builds the bar buttons, all holding the
 * screen weakly. readingStateSubViewsNeeded maps them onto statuses through the
 * ReadingStatusButton member. While on view the screen registers as the store's observer.
 * requestRefresh empties the bar and may show an overlay, and readingHasUpdate or
 * readingHasNoUpdate put the button back and hide the overlay. prepareForSegue hands the reading
 * to each screen it opens. lastState and iPhoneSpreadSubView carry state across appearances.
 */
#include "readings/screens/TarotReadingViewController.h"

#include "app/PopUps.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "readings/screens/ReadingImageViewController.h"
#include "readings/screens/ReadingNewSpread.h"
#include "readings/screens/ReadingPhotoViewController.h"
#include "readings/screens/TarotReadingResponseViewController.h"
#include "readings/screens/TarotReadingWebViewController.h"

#include <tuple>

namespace {

using ui::isPad;

} // namespace

void TarotReadingViewController::makeButtons() {
    const auto weakSelf = std::weak_ptr<TarotReadingViewController>(
        std::static_pointer_cast<TarotReadingViewController>(shared_from_this()));
    // Wraps a member function in a bar-button handler that calls it only while the screen is still
    // alive.
    const auto action = [weakSelf](void (TarotReadingViewController::*method)()) {
        return [weakSelf, method](ui::BarButtonItem&) {
            if (const auto self = weakSelf.lock()) {
                ((*self).*method)();
            }
        };
    };
    // The reply button opens the reply editor through the segue, which passes it the reading.
    replyButton = ReadingStatusButton::makeReplyButton([weakSelf](ui::BarButtonItem&) {
        if (const auto self = weakSelf.lock()) {
            self->performSegue(toClientResponseView);
        }
    });
    refreshButton = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Refresh, action(&TarotReadingViewController::refreshReadingAction));
    cameraButton =
        ReadingStatusButton::makePhotoButton(action(&TarotReadingViewController::cameraSelectedAction));
    tarotButton =
        ReadingStatusButton::makeTarotButton(action(&TarotReadingViewController::tarotSpreadAction));
}

void TarotReadingViewController::viewDidLoad() {
    const auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    makeButtons();
    if (!reading) {
        return;
    }
    if (!reading->title.empty()) {
        navigationItem()->setTitle(reading->title);
    }
    // lastState lets viewWillAppear tell whether the status changed while another screen was on
    // top.
    lastState = reading->status;
    iPhoneSpreadSubView = false;
    std::tie(bubbleTable, bubbles) = ReadingBubbles::makeChatTable(reading, root->bounds());
    bubbleTable->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    bubbles->onPictureTapped = [weakSelf = weak_from_this()](const std::shared_ptr<ui::Image>& picture) {
        if (const auto self = weakSelf.lock()) {
            self->performSegue(toReadingImageView, picture);
        }
    };
    root->addSubview(bubbleTable);
    readingStateSubViewsNeeded();
    bubbleTable->reloadData();
    // Only an active reading asks for updates on load, without an overlay. A refused request means
    // there is no login.
    if (reading->isReadingStillActive() && !requestRefresh(false)) {
        ReadingStatusButton::loginRequired();
    }
    bubbleTable->scrollToLastMessage();
    if (TarotReadings::getInstance().isSampleReading(*reading)) {
        foundation::Analytics::shared().screen("Sample Reading");
    }
}

void TarotReadingViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!reading) {
        return;
    }
    // The screen registers as the readings observer on every appearance and deregisters in
    // viewWillDisappear.
    TarotReadings::getInstance().addReadingsObserver(
        std::static_pointer_cast<TarotReadingViewController>(shared_from_this()));
    // Scrolling to the end shows the message that came with the new status.
    if (reading->status != lastState) {
        lastState = reading->status;
        redraw(true);
    }
    // Also after a screen that took the button away (the photo request) was left without a change.
    readingStateSubViewsNeeded();
    TarotReadings::getInstance().markReadingResponseViewed(reading->webid);
    // On iPad inside a split view, each appearance puts the reading's page in the detail pane. The
    // iPhone-only refresh below is skipped.
    if (isPad()) {
        if (splitViewController()) {
            performSegue(toReadingWebView);
        }
        return;
    }
    // Coming back on iPhone from the reading's page asks for an update, with an overlay unless the
    // reading is complete. The flag stays set if the request is refused, so the next appearance
    // tries again.
    if (iPhoneSpreadSubView && requestRefresh(reading->status != ReadingStatus::Complete)) {
        iPhoneSpreadSubView = false;
    }
}

void TarotReadingViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    photoClosedToken.reset();
    TarotReadings::getInstance().removeReadingsObserver();
    stopOverlay();
}

bool TarotReadingViewController::requestRefresh(bool withOverlay) {
    const auto self = std::static_pointer_cast<TarotReadingViewController>(shared_from_this());
    if (!ReadingStatusButton::requestUpdate(*this, self, reading)) {
        return false;
    }
    if (withOverlay) {
        HUD = PopUps::startAnimation("Checking For Update", "Contacting Server");
    }
    return true;
}

// HUD is held weakly, so the overlay is released even if PopUps has already removed it.
void TarotReadingViewController::stopOverlay() {
    PopUps::stopAnimation(HUD.lock());
    HUD.reset();
}

// While the reader has the reading, and once it is complete, the iPhone's tarot button opens the
// reading's page; the iPad, which shows the page beside the conversation, offers a refresh while
// the reader has it and nothing once it is complete: an inactive reading has nothing to refresh.
void TarotReadingViewController::readingStateSubViewsNeeded() {
    if (!reading) {
        statusButton.clear(*this);
        return;
    }
    if (isPad()) {
        // The buttons fill the Buttons fields in order: reply, photo, new spread, reader at work,
        // complete. On iPad the new-spread slot is the tarot button, the reader-at-work slot is
        // refresh, and a complete reading gets none.
        statusButton.show(*this, reading->status,
                          {replyButton, cameraButton, tarotButton, refreshButton, nullptr});
        return;
    }
    statusButton.show(*this, reading->status,
                      {replyButton, cameraButton, tarotButton, tarotButton, tarotButton});
}

void TarotReadingViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    statusButton.showGuide(*this);
}

void TarotReadingViewController::refreshReadingAction() {
    if (!requestRefresh(true)) {
        ReadingStatusButton::loginRequired();
    }
}

void TarotReadingViewController::cameraSelectedAction() {
    // The bar stays empty while the photo screen is up; viewWillAppear or the closed notification
    // restores it.
    navigationItem()->setRightBarButtonItem(nullptr);
    // Presented on its own, the photo screen needs a way back without a photo.
    const auto photo = ReadingPhotoViewController::presentOnItsOwn(*this, reading);
    // The form sheet on iPad gives its presenter no appearance calls: the notification redraws instead.
    if (isPad()) {
        // The token keeps the observer only until viewWillDisappear resets it, and it listens only
        // to this photo screen's notifications.
        photoClosedToken = foundation::NotificationCenter::defaultCenter().addObserver(
            ReadingPhotoViewController::closedNotification,
            [weakSelf = weak_from_this()](const foundation::Notification&) {
                if (const auto self = std::static_pointer_cast<TarotReadingViewController>(weakSelf.lock())) {
                    self->readingStateSubViewsNeeded();
                    self->bubbleTable->reloadData();
                }
            },
            photo.get());
    }
}

// A reader who asks for a new spread is sent it straight from the card picker; otherwise the
// reading's page says what the reader asks for.
void TarotReadingViewController::tarotSpreadAction() {
    // draw answers false when the reading wants no new spread, and the page is opened instead.
    if (!ReadingNewSpread::draw(*this, reading)) {
        performSegue(toReadingWebView);
    }
}

void TarotReadingViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    auto destination = segue.destinationViewController();
    // The iPad page segue delivers a navigation controller, so the screen inside it is the one
    // configured.
    if (const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(destination)) {
        destination = navigation->topViewController();
    }
    if (const auto page = std::dynamic_pointer_cast<TarotReadingWebViewController>(destination)) {
        page->setReading(reading);
        // The flag makes viewWillAppear refresh on the iPhone's return from the page.
        iPhoneSpreadSubView = !isPad();
    } else if (const auto reply =
                   std::dynamic_pointer_cast<TarotReadingResponseViewController>(destination)) {
        reply->setReading(reading);
    } else if (const auto viewer = std::dynamic_pointer_cast<ReadingImageViewController>(destination)) {
        if (const auto* picture = std::any_cast<std::shared_ptr<ui::Image>>(&sender)) {
            viewer->setImage(*picture);
        }
        viewer->setName(reading->title);
    } else {
        // Any other destination is the new-spread picker's, handed the sender and reading by
        // ReadingNewSpread.
        ReadingNewSpread::handOver(destination, sender, reading);
    }
}

// Readings are matched by web id, so another object for the same reading counts as shown.
bool TarotReadingViewController::isShown(const std::shared_ptr<TarotReading>& other) const {
    return other && reading && other->webid == reading->webid;
}

void TarotReadingViewController::redraw(bool scroll) {
    bubbleTable->reloadData();
    if (scroll) {
        bubbleTable->scrollToLastMessage();
    }
}

void TarotReadingViewController::readingHasUpdate(const std::shared_ptr<TarotReading>& updated) {
    if (isShown(updated)) {
        readingStateSubViewsNeeded();
        // A completed reading is redrawn without scrolling.
        redraw(reading->status != ReadingStatus::Complete);
        stopOverlay();
        TarotReadings::getInstance().markReadingResponseViewed(reading->webid);
        // lastState is updated so the next viewWillAppear does not redraw the same change again.
        lastState = reading->status;
    }
    // The button is restored for any reading's update, since requestUpdate emptied the bar
    // whichever reading answers.
    readingStateSubViewsNeeded();
}

void TarotReadingViewController::readingHasNoUpdate(const std::shared_ptr<TarotReading>& unchanged) {
    // A null reading in the answer also ends the overlay.
    if (!unchanged || isShown(unchanged)) {
        stopOverlay();
    }
    readingStateSubViewsNeeded();
}
