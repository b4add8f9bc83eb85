/*
 * Picks the right-hand bar button and first-time help page for a reading's status, puts them on a
 * screen, and empties the bar while an update request is outstanding. A screen calls show with its
 * own set of buttons, and choose maps the status to one of them and a guide name. The guide name
 * is kept until clear or the next show, so showGuide can present it again once the screen is on
 * view. requestUpdate and loginRequired are stateless helpers shared by the reading screens.
 */
#include "readings/screens/ReadingStatusButton.h"

#include "app/HelpPopUpViewController.h"
#include "app/PopUps.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"

std::shared_ptr<ui::BarButtonItem> ReadingStatusButton::makeReplyButton(ui::BarButtonItem::Action action) {
    return std::make_shared<ui::BarButtonItem>("Reply", ui::BarButtonItemStyle::Plain, std::move(action));
}

std::shared_ptr<ui::BarButtonItem> ReadingStatusButton::makePhotoButton(ui::BarButtonItem::Action action) {
    return std::make_shared<ui::BarButtonItem>("Photo", ui::BarButtonItemStyle::Plain, std::move(action));
}

std::shared_ptr<ui::BarButtonItem> ReadingStatusButton::makeTarotButton(ui::BarButtonItem::Action action) {
    return std::make_shared<ui::BarButtonItem>(ui::Image::named("Tarot-icon.png"),
                                               ui::BarButtonItemStyle::Plain, std::move(action));
}

// Several statuses share one button. A status not listed falls to the default empty Choice, which
// has a null button and an empty guide, so show empties the bar and presents nothing.
ReadingStatusButton::Choice ReadingStatusButton::choose(unsigned status, const Buttons& buttons) {
    switch (status) {
    case ReadingStatus::QuestionRequired:
    case ReadingStatus::Read:
    case ReadingStatus::AdditionalInformation:
        return {buttons.reply, "ReplyInReading"};
    case ReadingStatus::MediaRequired:
        return {buttons.photo, "PhotoForReading"};
    case ReadingStatus::NewSpreadRequested:
        return {buttons.newSpread, "NewSpreadForReading"};
    case ReadingStatus::Assigned:
    case ReadingStatus::InProgress:
    case ReadingStatus::Replied:
        return {buttons.readerAtWork, ""};
    case ReadingStatus::Complete:
        return {buttons.complete, ""};
    default:
        return {};
    }
}

// The guide is replaced on every call, so a status without a help page also drops the previous
// status's guide.
void ReadingStatusButton::show(ui::ViewController& screen, unsigned status, const Buttons& buttons) {
    Choice choice = choose(status, buttons);
    screen.navigationItem()->setRightBarButtonItem(std::move(choice.button));
    guide = std::move(choice.guide);
    showGuide(screen);
}

void ReadingStatusButton::clear(ui::ViewController& screen) {
    screen.navigationItem()->setRightBarButtonItem(nullptr);
    guide.clear();
}

void ReadingStatusButton::showGuide(ui::ViewController& screen) const {
    // An empty name means the status has no first-time guide, so no page is presented.
    if (!guide.empty()) {
        HelpPopUpViewController::presentPageHelper(guide, false, screen);
    }
}

bool ReadingStatusButton::requestUpdate(ui::ViewController& screen, std::weak_ptr<TarotReadingObserver> asker,
                                        const std::shared_ptr<TarotReading>& reading) {
    // When the store refuses the request, the bar is left exactly as it was and the caller decides
    // what to tell the client.
    if (!TarotReadings::getInstance().checkForReadingUpdates(reading, std::move(asker))) {
        return false;
    }
    // The bar stays empty until the screen shows a status again after the store answers.
    screen.navigationItem()->setRightBarButtonItem(nullptr);
    return true;
}

void ReadingStatusButton::loginRequired() {
    PopUps::popUpWithTitle("Login Required", "To receive updates you must be logged in.");
}
