/*
 * Lays the shuffled pile face down in rows on the table cloth, asks for a timescale on a picker,
 * and then lets the user turn cards one at a time until the event card appears. The number of
 * cards turned so far, together with the timescale, gives the answer: a date that many units from
 * now, or a fixed phrase for the first and last card. Each card button carries its card id as its
 * tag. Tag 0 marks a button that is turned or has no card, and taps on it are ignored, as are all
 * taps while the picker is shown. Both alerts report back through alertViewClickedButtonAtIndex,
 * which tells them apart by button title.
 */
#include "spreads/screens/TarotEventTimingViewController.h"

#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDecks.h"
#include "decks/TarotTableCloth.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "spreads/CardPile.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadLayoutRenderer.h"

#include <array>

namespace {

struct TimeUnit {
    const char* name;
    double seconds;
    const char* format;
};

// The index is the picker row and the stored timescale. Row 0 means no unit. A month is taken as
// 30 days and a year as 365 days.
constexpr std::array<TimeUnit, 7> timeUnits{{
    {"None", 0, ""},
    {"Minutes", 60, "HH:mm"},
    {"Hours", 3600, "HH:mm"},
    {"Days", 86400, "dd MMMM"},
    {"Weeks", 604800, "dd MMMM yyyy"},
    {"Months", 2592000, "MMMM yyyy"},
    {"Years", 31536000, "yyyy"},
}};
// The index of "Weeks" in timeUnits, whose answers get a "Week of" prefix.
constexpr long weeks = 4;

struct Geometry {
    int width;
    int height;
    std::vector<int> rows; // cards per row
    int cardWidth;
    int cardHeight;
};

// Both row lists add up to 78 cards. The pad table has a fixed size. A phone uses its portrait
// screen, and a 480-point-high screen gets smaller cards.
Geometry tableGeometry(bool pad) {
    if (pad) {
        return {703, 768, {10, 10, 9, 10, 10, 9, 10, 10}, 51, 90};
    }
    const ui::Rect bounds = ui::Screen::main().bounds(ui::InterfaceOrientation::Portrait);
    const int height = static_cast<int>(bounds.height());
    const bool small = height == 480;
    return {static_cast<int>(bounds.width()),
            height,
            {9, 8, 9, 9, 8, 9, 9, 8, 9},
            small ? 26 : 30,
            small ? 46 : 53};
}

} // namespace

std::string TarotEventTimingViewController::timeScaleAnswer(long timescale, unsigned units,
                                                            foundation::Date now) {
    // Timescale 0 ("None") and any out-of-range value give an empty answer.
    if (timescale <= 0 || static_cast<std::size_t>(timescale) >= timeUnits.size()) {
        return {};
    }
    const TimeUnit& unit = timeUnits[static_cast<std::size_t>(timescale)];
    // Adds units times the unit's length to now and formats the result. For example, timescale 3
    // (Days) with 5 units formats now plus 432000 seconds as "dd MMMM".
    const std::string when =
        foundation::DateFormatter(unit.format).stringFromDate(now.addingTimeInterval(unit.seconds * units));
    return timescale == weeks ? "Week of " + when : when;
}

std::pair<std::string, std::string>
TarotEventTimingViewController::answerForCount(unsigned count, long timescale, foundation::Date now) {
    // A non-positive timescale gives fixed phrases instead of dates. For example, count 7 with
    // Hours gives "7 Cards" and the time 7 hours on, while with no unit it gives "7" and an empty
    // message.
    const bool noUnit = timescale <= 0;
    if (count == 1) {
        return noUnit ? std::pair<std::string, std::string>{"1st Card!",
                                                            "The event is likely to happen immediately"}
                      : std::pair<std::string, std::string>{"1st Card. Soon!",
                                                            timeScaleAnswer(timescale, 1, now)};
    }
    // A count at or past the pile size is the last card.
    if (count >= CardPile::pileSize) {
        return noUnit ? std::pair<std::string, std::string>{"Last Card",
                                                            "It is highly unlikely that the event in "
                                                            "question will ever happen."}
                      : std::pair<std::string, std::string>{"Last card! Never!?",
                                                            timeScaleAnswer(timescale, count, now)};
    }
    const std::string number = std::to_string(count);
    return noUnit ? std::pair<std::string, std::string>{number, ""}
                  : std::pair<std::string, std::string>{number + " Cards",
                                                        timeScaleAnswer(timescale, count, now)};
}

void TarotEventTimingViewController::viewDidLoad() {
    // The bar is hidden for the whole spread and shown again only by returnToFirstScreen.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
    }
    deck = TarotDecks::getInstance().getDeckWithID(UserDefaults::getSelectedTarotDeck());
    cardButtons.clear();
    createDeckSpreadView(*view());
    foundation::Analytics::shared().screen("Tarot Timing Spread");
    timescale = 0;
}

void TarotEventTimingViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Coming back from a pushed screen keeps the cards turned so far, and so their count.
    if (!firstAppearance) {
        return;
    }
    firstAppearance = false;
    cardCounter = 0;
    showTimeScalePicker();
}

unsigned TarotEventTimingViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

void TarotEventTimingViewController::createDeckSpreadView(ui::View& root) {
    if (deck) {
        TarotTableCloth::layTheTableCloth(root, *deck);
    }
    const auto back = SpreadLayoutRenderer::cardBackPicture(deck.get());
    if (!cardPile) {
        cardPile = &CardPile::getInstance();
    }
    // Each build reshuffles the pile, so card ids follow a new order before the buttons are
    // tagged.
    cardPile->shuffledeck(false);
    const Geometry table = tableGeometry(DrawingScreens::isPad());
    const int rowCount = static_cast<int>(table.rows.size());
    // The rows share the height evenly, and y centres the block. On a pad, 768/8 − 90 gives a gap
    // of 6 and a first row at (768 − 720 − 42)/2 = 3.
    const int rowGap = table.height / rowCount - table.cardHeight;
    int y = (table.height - rowCount * table.cardHeight - (rowCount - 1) * rowGap) / 2;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    for (const int perRow : table.rows) {
        // Integer division. For a 10-card pad row, 703/10 − 51 gives a gap of 19 and a start at x
        // = (703 − 510 − 171)/2 = 11.
        const int gap = table.width / perRow - table.cardWidth;
        int x = (table.width - perRow * table.cardWidth - (perRow - 1) * gap) / 2;
        // Stops at the pile size even if the rows offer more places.
        for (int i = 0; i < perRow && cardButtons.size() < CardPile::pileSize; ++i) {
            auto button = std::make_shared<ui::Button>(
                ui::Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(table.cardWidth),
                         static_cast<double>(table.cardHeight)});
            button->setName("timingCard" + std::to_string(cardButtons.size()));
            button->setBackgroundImage(back);
            // The action holds the screen weakly, so buttons kept in cardButtons do not keep the
            // screen alive.
            button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
                if (auto screen = std::dynamic_pointer_cast<TarotEventTimingViewController>(weak.lock())) {
                    screen->cardSelected(static_cast<ui::Button&>(sender));
                }
            });
            root.addSubview(button);
            cardButtons.push_back(button);
            x += table.cardWidth + gap;
        }
        y += rowGap + table.cardHeight;
    }
    dealCards();
}

void TarotEventTimingViewController::dealCards() {
    for (std::size_t k = 0; k < cardButtons.size(); ++k) {
        auto& button = cardButtons[k];
        // A position the pile has no id for gets tag 0, and that button can never be turned.
        button->setTag(cardPile->getCardIDatIndex(k).value_or(0));
        button->setHidden(true);
        std::weak_ptr<ui::Button> weakButton = button;
        // Buttons reappear one after another, dealInterval apart. The timer holds each button
        // weakly, so a button dropped before its turn is not kept alive.
        foundation::Timer::scheduledTimer(static_cast<double>(k) * dealInterval, foundation::TimerRepeats::No,
                                          [weakButton] {
                                              if (auto shown = weakButton.lock()) {
                                                  shown->setHidden(false);
                                              }
                                          });
    }
}

void TarotEventTimingViewController::showTimeScalePicker() {
    // At most one picker at a time. Its presence is also what blocks card taps.
    if (timeScalePicker) {
        return;
    }
    auto self = std::dynamic_pointer_cast<TarotEventTimingViewController>(shared_from_this());
    std::weak_ptr<TarotEventTimingViewController> weak = self;
    ui::View& root = *view();
    const ui::Rect bounds = root.bounds();
    // The phone picker fills the bottom 216 points at full width. The 44-point bar sits just above
    // the picker in both cases.
    const ui::Rect pickerFrame = DrawingScreens::isPad()
                                     ? ui::Rect{39, 276, 275, 200}
                                     : ui::Rect{0, bounds.height() - 216, bounds.width(), 216};
    const ui::Rect barFrame = {pickerFrame.x(), pickerFrame.y() - 44, pickerFrame.width(), 44};
    timeScalePicker = std::make_shared<ui::PickerView>(pickerFrame);
    timeScalePicker->setName("timeScalePicker");
    timeScalePicker->setBackgroundColor(ui::Color::whiteColor());
    timeScalePicker->setDataSource(self);
    timeScalePicker->setDelegate(self);
    // Starts on row 0, "None", so Begin without scrolling gives answers with no dates.
    timeScalePicker->selectRow(0, 0);
    controlBar = std::make_shared<ui::NavigationBar>(barFrame);
    controlBar->setBackgroundColor(ui::Color::blackColor());
    controlItem = std::make_shared<ui::NavigationItem>("Timescale");
    // The bar is black, so its title is drawn light to be read.
    auto title = std::make_shared<ui::Label>();
    title->setText(controlItem->title());
    title->setFont(ui::Font("HelveticaNeue-Medium", 17));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->sizeToFit();
    controlItem->setTitleView(title);
    doneButton = std::make_shared<ui::BarButtonItem>("Begin", ui::BarButtonItemStyle::Done,
                                                     [weak](ui::BarButtonItem&) {
                                                         if (auto screen = weak.lock()) {
                                                             screen->beginButtonSelected();
                                                         }
                                                     });
    controlItem->setRightBarButtonItem(doneButton);
    // The pad has no Cancel, so there the picker can only be closed with Begin.
    if (!DrawingScreens::isPad()) {
        cancelButton = std::make_shared<ui::BarButtonItem>("Cancel", ui::BarButtonItemStyle::Plain,
                                                           [weak](ui::BarButtonItem&) {
                                                               if (auto screen = weak.lock()) {
                                                                   screen->cancelButtonSelected();
                                                               }
                                                           });
        cancelButton->setTintColor(ui::Color::systemRed());
        controlItem->setLeftBarButtonItem(cancelButton);
    }
    controlBar->showItems(controlItem, nullptr);
    root.addSubview(timeScalePicker);
    root.addSubview(controlBar);
}

void TarotEventTimingViewController::removeTimeScalePicker() {
    if (timeScalePicker) {
        timeScalePicker->removeFromSuperview();
    }
    if (controlBar) {
        controlBar->removeFromSuperview();
    }
    // Clearing the pointers, not just removing the views, is what lets cardSelected accept taps
    // again and lets showTimeScalePicker build a new picker.
    timeScalePicker.reset();
    controlBar.reset();
    controlItem.reset();
}

void TarotEventTimingViewController::beginButtonSelected() {
    if (timeScalePicker) {
        // The selected row becomes the index into timeUnits used for every answer.
        timescale = timeScalePicker->selectedRowInComponent(0);
    }
    removeTimeScalePicker();
}

void TarotEventTimingViewController::cancelButtonSelected() {
    returnToFirstScreen();
}

void TarotEventTimingViewController::returnToFirstScreen() {
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    navigation->setNavigationBarHidden(false);
    navigation->popToRootViewController(true);
}

void TarotEventTimingViewController::cardSelected(ui::Button& card) {
    // Ignores turned cards and buttons with no card, and any tap while the timescale is still
    // being chosen.
    if (card.tag() == 0 || timeScalePicker) {
        return;
    }
    const unsigned cardID = static_cast<unsigned>(card.tag());
    if (auto turned = TarotCard::initWithCardID(deck, cardID)) {
        card.setBackgroundImage(ui::Image::fromFile(turned->picturePath()));
    }
    // Marks the card as turned so a second tap on it is ignored and does not count twice.
    card.setTag(0);
    cardCounter += 1;
    if (cardID != eventCardID) {
        return;
    }
    const auto [title, message] = answerForCount(cardCounter, timescale, foundation::Date::now());
    // Kept for showAnswerHint. For example, the first card with no unit gives "1st Card! – The
    // event is likely to happen immediately".
    answer = message.empty() ? title : title + " \u2013 " + message;
    popUpAlertMessage(title, message);
}

void TarotEventTimingViewController::popUpAlertMessage(const std::string& title, const std::string& message) {
    std::make_shared<ui::AlertView>(title, message,
                                    std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                                    "OK", std::vector<std::string>{})
        ->show();
}

void TarotEventTimingViewController::motionShakeEnded() {
    // "Continue" is the cancel button and simply closes the alert.
    std::make_shared<ui::AlertView>("Cancel spread",
                                    "Do you want to cancel this spread, re-shuffle the deck or continue?",
                                    std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                                    "Continue", std::vector<std::string>{"Cancel", "Re-Shuffle"})
        ->show();
}

void TarotEventTimingViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    const std::string button = alert.buttonTitleAtIndex(buttonIndex);
    // On a phone, both OK and Cancel leave the spread. On a pad, OK shows the answer under the
    // table so more cards can be turned, and Cancel only closes the alert.
    if (button == "OK" || button == "Cancel") {
        if (!DrawingScreens::isPad()) {
            returnToFirstScreen();
        } else if (button == "OK") {
            showAnswerHint();
        }
        return;
    }
    // A reshuffle is honoured only before any card is turned. Re-dealing then re-tags every button
    // and hides it until the timer shows it again.
    if (button == "Re-Shuffle" && cardCounter == 0) {
        cardPile->shuffledeck(false);
        dealCards();
    }
}

// A band over the foot of the table that lets taps through to the cards below it.
void TarotEventTimingViewController::showAnswerHint() {
    // Built once. Later answers only replace its text.
    if (!answerHint) {
        const ui::Rect bounds = view()->bounds();
        constexpr double height = 64;
        answerHint =
            std::make_shared<ui::Label>(ui::Rect{0, bounds.height() - height, bounds.width(), height});
        answerHint->setName("answerHint");
        answerHint->setNumberOfLines(0);
        answerHint->setFont(ui::Font::system(16));
        answerHint->setTextColor(ui::Color::whiteColor());
        answerHint->setBackgroundColor(ui::Color::blackColor().withAlpha(0.7));
        answerHint->setTextAlignment(ui::TextAlignment::Center);
        answerHint->setUserInteractionEnabled(false);
        view()->addSubview(answerHint);
    }
    answerHint->setText(
        "Answer: " + answer +
        "\nTurn more cards if you wish, or choose Event Timing Spread to ask about another event.");
}

std::size_t TarotEventTimingViewController::numberOfRowsInComponent(ui::PickerView&, std::size_t) {
    return timeUnits.size();
}

std::string TarotEventTimingViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    // Out-of-range rows get an empty title rather than reading past the table.
    return row < timeUnits.size() ? timeUnits[row].name : "";
}
