/*
 * Runs the forecast screen, a static table with the chosen date, three astrology columns, four
 * numerology numbers, event timing rows, the day and month tarot cards and two trend cards.
 * viewDidLoad reads the stored date of birth and name and fills every part for today; a date
 * picked in dateAction refreshes all parts, while the cards arrive later through
 * ForecastCardSearch notifications. Notification tokens are kept in observers, which is renewed in
 * viewWillAppear and emptied in viewWillDisappear, except that on iPad the store observers are
 * added again. Row taps go through selectRow, alert answers come back by tag, and prepareForSegue
 * hands each destination the data of the row that opened it.
 */
#include "numerology/screens/ForecastViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/WebTarotCardInterpretationViewController.h"
#include "numerology/ForecastCardSearch.h"
#include "numerology/NameText.h"
#include "numerology/Numerology.h"
#include "numerology/screens/DateDetailNumerologyViewController.h"
#include "numerology/screens/NumerologyDescriptionSegue.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreads.h"
#include "spreads/screens/SpreadRouting.h"

namespace {

using Cell = ui::TableViewCellStyle;

// Row heights in points for the astrology row and for each tarot card row.
constexpr double astrologyHeight = 110;
constexpr double cardRowHeight = 80;
constexpr char noWeekSpread[] = "No Spread found for this Week";
constexpr char noYearSpread[] = "No Spread found for this Year";
constexpr char noCardsDrawn[] = "No cards have been drawn yet";

// Template IDs that drawForecastSpread passes to SpreadTemplate::initWithDeck.
constexpr unsigned daySpread = 375;
constexpr unsigned weekSpread = 371;
constexpr unsigned yearSpread = 332;

// A column of the astrology row: a picture above two lines of text, placed by placeAstrologyColumn.
void addAstrologyColumn(ui::View& content, std::shared_ptr<ui::ImageView>& image,
                        std::shared_ptr<ui::Label>& label, const std::string& name) {
    image = std::make_shared<ui::ImageView>();
    image->setName(name + "Image");
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    label = std::make_shared<ui::Label>();
    label->setName(name + "Label");
    label->setNumberOfLines(2);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(12));
    content.addSubview(image);
    content.addSubview(label);
}

// The column's place in a third of the row's width.
void placeAstrologyColumn(std::size_t column, double width, ui::ImageView& image, ui::Label& label) {
    // Each column is a third of the row, with a 50-point picture centred at the top and the label
    // below it with 2 points of margin. A width of 330 gives columns of 110, so the first picture
    // sits at x 30.
    const double columnWidth = width / 3;
    const double x = columnWidth * static_cast<double>(column);
    image.setFrame(ui::Rect(x + (columnWidth - 50) / 2, 8, 50, 50));
    label.setFrame(ui::Rect(x + 2, 62, columnWidth - 4, 40));
}

// A row's picture; the row makes room for it at its next layout.
void showPicture(ui::TableViewCell& cell, std::shared_ptr<ui::Image> picture) {
    cell.imageView()->setImage(std::move(picture));
    cell.setNeedsLayout();
}

// Short date with no time, used in the numerology header and the lunar cycle row.
std::string shortDate(foundation::Date date) {
    return foundation::DateFormatter::withStyles(foundation::DateStyle::Short, foundation::DateStyle::None)
        .stringFromDate(date);
}

} // namespace

void ForecastViewController::viewDidLoad() {
    setTitle("Forecast");
    makeTableView("forecastTable");
    helpButton = barButton("Help", &ForecastViewController::helpButtonSelected);
    doneButton = barButton(ui::BarButtonSystemItem::Done, &ForecastViewController::doneAction);
    navigationItem()->setRightBarButtonItem(helpButton);
    pickerView = std::make_shared<ui::DatePicker>();
    pickerView->setName("forecastDatePicker");
    pickerView->setMode(ui::DatePickerMode::Date);
    // dateAction runs on every change of the wheel, not only when Done is tapped.
    pickerView->addAction(ui::ControlEvent::ValueChanged,
                          [run = action(&ForecastViewController::dateAction)](ui::Control&) { run(); });
    dateOfBirth = UserDefaults::getUserDateOfBirth();
    fullname = storedFullName().value_or(std::string());
    forecastDate = foundation::Date::now();
    buildTable();
    // buildTable must run first, because these setters write into the cells and views it creates.
    setDisplayedDate(forecastDate);
    setAstrologyDisplay(forecastDate);
    setNumerologyDisplay();
    foundation::Analytics::shared().screen("Forecast Menu");
}

void ForecastViewController::viewDidLayoutSubviews() {
    NumerologyTableViewController::viewDidLayoutSubviews();
    // The row is as wide as the table, which on iPad is the master pane, not the screen.
    const double width = tableView->bounds().width();
    // The columns are placed after the base layout, so the table's bounds are current.
    placeAstrologyColumn(0, width, *sunSignImage, *sunSignLabel);
    placeAstrologyColumn(1, width, *moonPhaseImage, *moonPhaseLabel);
    placeAstrologyColumn(2, width, *moonSignImage, *moonSignLabel);
}

void ForecastViewController::buildTable() {
    forecastDateCell = makeCell(Cell::Default, "", ForecastDateCell, false, "forecastDateCell");
    forecastDateCell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    forecastDateCell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    forecastDateCell->textLabel()->setFont(ui::Font::system(17));
    astrologyCell = makeCell(Cell::Default, "", 0, false, "astrologyCell");
    addAstrologyColumn(*astrologyCell->contentView(), sunSignImage, sunSignLabel, "sunSign");
    addAstrologyColumn(*astrologyCell->contentView(), moonPhaseImage, moonPhaseLabel, "moonPhase");
    addAstrologyColumn(*astrologyCell->contentView(), moonSignImage, moonSignLabel, "moonSign");

    // Each number row gets the same tag that its tap action later passes to selectRow.
    const auto numberCell = [](const char* title, int tag, const char* name) {
        auto cell = makeCell(Cell::Value1, title, tag, true, name);
        cell->textLabel()->setFont(ui::Font::system(18));
        cell->detailTextLabel()->setFont(ui::Font::system(18));
        return cell;
    };
    dayNumerologyCell = numberCell("Personal Day", DayNumerologyCell, "dayNumerologyCell");
    monthNumerologyCell = numberCell("Personal Month", MonthNumerologyCell, "monthNumerologyCell");
    periodNumerologyCell = numberCell("Period of Year", PeriodNumerologyCell, "periodNumerologyCell");
    yearNumerologyCell = numberCell("Personal Year", YearNumerologyCell, "yearNumerologyCell");

    eventTimingCell = makeCell(Cell::Subtitle, "Event Timing Spread", 0, true, "eventTimingCell");
    eventTimingCell->detailTextLabel()->setText("When will it happen?");
    timingGuideCell = makeCell(Cell::Default, "How Event Timing Works", 0, true, "timingGuideCell");

    todaysTarotCard =
        makeCell(Cell::Subtitle, "Tarot Card for Today", TodaysTarotCard, true, "TodaysTarotCard");
    todaysTarotCard->detailTextLabel()->setText(noWeekSpread);
    forecastButton = std::make_shared<ui::Button>(ui::Rect(0, 0, 44, 44), ui::ButtonType::System);
    forecastButton->setName("dayOrWeekForecastButton");
    forecastButton->setTitle("+");
    forecastButton->setFont(ui::Font::system(28));
    forecastButton->addAction(
        ui::ControlEvent::TouchUpInside,
        [run = action(&ForecastViewController::dayOrWeekForecastButton)](ui::Control&) { run(); });
    todaysTarotCard->setAccessoryView(forecastButton);
    monthsTarotCard =
        makeCell(Cell::Subtitle, "Tarot Card for the Month", MonthsTarotCard, true, "MonthsTarotCard");
    monthsTarotCard->detailTextLabel()->setText(noYearSpread);
    currentTrendsCell =
        makeCell(Cell::Subtitle, "Lunar Cycle Trends", CurrentTrendsCell, true, "TarotCurrentTrendsCell");
    allTimeTrendsCell =
        makeCell(Cell::Subtitle, "All Time Trends", AllTimeTrendsCell, true, "TarotAllTimeTrendsCell");

    // Each tappable row calls selectRow with its tag through a weak capture, so a row action does
    // not keep the screen alive.
    const auto tap = [this](int tag) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        return [weak, tag] {
            if (auto self = std::dynamic_pointer_cast<ForecastViewController>(weak.lock())) {
                self->selectRow(tag);
            }
        };
    };
    // Section order matters: doneAction rewrites sections[2], the numerology section, by index.
    table->sections = {
        {"Forecast Date", {{forecastDateCell, tap(ForecastDateCell)}}},
        {"Astrology", {{astrologyCell, nullptr, astrologyHeight}}},
        {numerologyHeader(),
         {{dayNumerologyCell, tap(DayNumerologyCell)},
          {monthNumerologyCell, tap(MonthNumerologyCell)},
          {periodNumerologyCell, tap(PeriodNumerologyCell)},
          {yearNumerologyCell, tap(YearNumerologyCell)}}},
        {"Tarot Event Timing",
         {{eventTimingCell, segueAction(eventTimingSegue)},
          {timingGuideCell, segueAction(timingGuideSegue)}}},
        {"Tarot Forecast",
         {{todaysTarotCard, tap(TodaysTarotCard), cardRowHeight},
          {monthsTarotCard, tap(MonthsTarotCard), cardRowHeight}}},
        {"Tarot Trends",
         {{currentTrendsCell, segueAction(currentTrendsSegue), cardRowHeight},
          {allTimeTrendsCell, segueAction(allTimeTrendsSegue), cardRowHeight}}},
    };
    reloadTable();
}

std::string ForecastViewController::numerologyHeader() const {
    return dateOfBirth ? "Numerology  (DoB " + shortDate(*dateOfBirth) + ")" : "Numerology (DoB ?\?/?\?/?\?)";
}

// A handler runs only while the screen is alive and gets the notification's object; the token from
// addObserver is kept in observers.
void ForecastViewController::observe(const char* name, Handler handler) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        name, [weak, handler](const foundation::Notification& notification) {
            if (auto self = std::dynamic_pointer_cast<ForecastViewController>(weak.lock())) {
                handler(*self, notification.object);
            }
        }));
}

void ForecastViewController::observeStores() {
    // Store updates refresh the trend cards and the forecast cards.
    observe(TarotUserStats::updateNotification,
            [](ForecastViewController& self, const std::any&) { self.setTarotTrendsDisplay(); });
    observe(TarotSpreads::updateNotification,
            [](ForecastViewController& self, const std::any&) { self.setTarotForecastDisplay(); });
}

void ForecastViewController::viewWillAppear(bool animated) {
    NumerologyTableViewController::viewWillAppear(animated);
    // observers is emptied before every observer is added again, including the store observers
    // that viewWillDisappear left on iPad.
    observers.clear();
    observeStores();
    observe(ForecastCardSearch::forecastNotificationTodaysCardFound,
            [](ForecastViewController& self, const std::any& card) { self.todaysCardSearchComplete(card); });
    observe(ForecastCardSearch::forecastNotificationMonthCardFound,
            [](ForecastViewController& self, const std::any& card) { self.monthCardSearchComplete(card); });
    // On iPad the card viewer in the detail pane reports through notifications, and the welcome
    // guide is put back in the detail pane on each appearance.
    if (isPad()) {
        observeCardViewer();
        if (hasSegue(defaultDetailSegue)) {
            performSegue(defaultDetailSegue);
        }
    }
    // The observers above are in place before the search starts, so its answer is not missed. A
    // search runs only while a card is missing.
    if (!todayscard || !monthscard) {
        setTarotForecastDisplay();
    }
    // Trends are read on the first appearance; after that the TarotUserStats notification
    // refreshes them.
    if (!trendsCurrentList) {
        setTarotTrendsDisplay();
    }
}

void ForecastViewController::observeCardViewer() {
    using namespace CardViewerNotifications;
    observe(CardBookmarkRequested,
            [](ForecastViewController& self, const std::any& url) { self.performSegue(bookmarkSegue, url); });
    const auto showCard = [](ForecastViewController& self, const std::any&) {
        // Closing the bookmark or the full-screen view reopens the card viewer for the last shown
        // card, by its "Day" or "Month" word.
        self.performSegue(cardSegue, self.selectedCard);
    };
    observe(CardBookmarkClose, showCard);
    observe(CardFullScreenClose, showCard);
    observe(CardFullScreenRequested, [](ForecastViewController& self, const std::any& card) {
        self.performSegue(fullScreenSegue, card);
    });
}

void ForecastViewController::viewWillDisappear(bool animated) {
    NumerologyTableViewController::viewWillDisappear(animated);
    observers.clear();
    // On iPad the screen stays beside its detail pane and keeps following the stores.
    if (isPad()) {
        observeStores();
    }
}

void ForecastViewController::setDisplayedDate(foundation::Date date) {
    forecastDateCell->textLabel()->setText(dateFormatter.stringFromDate(date));
}

void ForecastViewController::setAstrologyDisplay(foundation::Date date) {
    // Replaces the computed astrology for the date; the images and labels read its fields.
    astrology.emplace(date);
    sunSignImage->setImage(ui::Image::named(astrology->sunSignIcon));
    moonPhaseImage->setImage(ui::Image::named(astrology->moonPhaseIcon));
    moonSignImage->setImage(ui::Image::named(astrology->moonSignIcon));
    sunSignLabel->setText("Sun in\n" + astrology->sunSignText);
    moonPhaseLabel->setText(astrology->moonPhaseText + "\n" + std::to_string(astrology->moonAge) +
                            " days old");
    moonSignLabel->setText("Moon in\n" + astrology->moonSignText);
}

void ForecastViewController::setNumerologyDisplay() {
    // A number that cannot be computed shows "?".
    const auto number = [](const std::shared_ptr<ui::TableViewCell>& cell, std::optional<unsigned> value) {
        cell->detailTextLabel()->setText(value ? std::to_string(*value) : "?");
    };
    // Reset first so that a period from an earlier date never stays shown; prepareForSegue relies
    // on it being empty when it cannot be computed.
    periodNumerology.reset();
    if (!dateOfBirth) {
        // The period row is handled below, since it also needs the name.
        for (const auto& cell : {dayNumerologyCell, monthNumerologyCell, yearNumerologyCell}) {
            number(cell, std::nullopt);
        }
    } else {
        dayNumerology = Numerology::personalDay(*dateOfBirth, forecastDate);
        monthNumerology = Numerology::personalMonth(*dateOfBirth, forecastDate);
        yearNumerology = Numerology::personalYear(*dateOfBirth, forecastDate);
        number(dayNumerologyCell, dayNumerology);
        number(monthNumerologyCell, monthNumerology);
        number(yearNumerologyCell, yearNumerology);
    }
    // The period needs the name as well, because its third-period number comes from the name, so
    // it is built only when both are known.
    if (dateOfBirth && !fullname.empty()) {
        periodNumerology.emplace(forecastDate, fullname, *dateOfBirth);
        // For example "2nd Period until " followed by the medium-style end date.
        periodNumerologyCell->textLabel()->setText(periodNumerology->sPeriod + " Period until " +
                                                   periodNumerology->sEnds);
        periodNumerologyCell->detailTextLabel()->setText(periodNumerology->sNumber);
        return;
    }
    periodNumerologyCell->textLabel()->setText("Period of Year");
    periodNumerologyCell->detailTextLabel()->setText("?");
}

void ForecastViewController::setTarotForecastDisplay() {
    ForecastCardSearch::setTarotForecastDisplay(forecastDate);
}

void ForecastViewController::showCard(const std::shared_ptr<ui::TableViewCell>& cell, const TarotCard& card) {
    showPicture(*cell, ui::Image::fromFile(card.picturePath()));
    cell->detailTextLabel()->setText(card.name);
}

void ForecastViewController::todaysCardSearchComplete(const std::any& object) {
    // The notification object must hold a shared_ptr<TarotCard>; any other type, or a null card,
    // is ignored.
    const auto* card = std::any_cast<std::shared_ptr<TarotCard>>(&object);
    if (!card || !*card) {
        return;
    }
    todayscard = *card;
    showCard(todaysTarotCard, *todayscard);
}

void ForecastViewController::monthCardSearchComplete(const std::any& object) {
    const auto* card = std::any_cast<std::shared_ptr<TarotCard>>(&object);
    if (!card || !*card) {
        return;
    }
    monthscard = *card;
    showCard(monthsTarotCard, *monthscard);
    // The month row's title then names the forecast date's month, as in "Tarot Card for March".
    monthsTarotCard->textLabel()->setText("Tarot Card for " +
                                          foundation::DateFormatter("MMMM").stringFromDate(forecastDate));
}

void ForecastViewController::showTrend(const std::shared_ptr<ui::TableViewCell>& cell,
                                       const std::optional<std::vector<TarotCardStats>>& list,
                                       const std::string& detail) {
    std::shared_ptr<TarotCard> card;
    // Only the first entry of the list is shown.
    if (list && !list->empty()) {
        const auto deck = TarotDecks::getInstance().getDeckWithID(list->front().deckID);
        card = TarotCard::initWithCardID(deck, list->front().cardID);
    }
    // A missing or empty list, or a card that cannot be made from its deck and ID, shows verso.png
    // and the no-cards text.
    if (!card) {
        showPicture(*cell, ui::Image::named("verso.png"));
        cell->detailTextLabel()->setText(noCardsDrawn);
        return;
    }
    showPicture(*cell, ui::Image::fromFile(card->picturePath()));
    // When the detail text is empty, as it is for the all-time row, the row shows the card's name
    // instead.
    cell->detailTextLabel()->setText(detail.empty() ? "Top Card: " + card->name : detail);
}

void ForecastViewController::setTarotTrendsDisplay() {
    auto& stats = TarotUserStats::getInstance();
    trendsCurrentList = stats.getCurrentCycleTrendingCards(0);
    trendsAllTimeList = stats.getAllTimeTrendingCards(0);
    const auto cycleStart = UserDefaults::getTarotStatsCycleStart();
    // The lunar cycle row names the date the cycle began, or "?" when no start is stored.
    showTrend(currentTrendsCell, trendsCurrentList,
              "Lunar Cycle beginning " + (cycleStart ? shortDate(*cycleStart) : std::string("?")));
    showTrend(allTimeTrendsCell, trendsAllTimeList, "");
}

void ForecastViewController::helpButtonSelected() {
    HelpPopUpViewController::presentPageHelper("Forecast", true, *this);
}

void ForecastViewController::selectRow(int tag) {
    switch (tag) {
    case ForecastDateCell:
        // Tapping the date while the picker is shown does nothing.
        if (!pickerView->superview()) {
            displayDatePicker();
        }
        return;
    case DayNumerologyCell:
    case MonthNumerologyCell:
    case YearNumerologyCell:
        if (!dateOfBirth) {
            enterDateOfBirth();
            return;
        }
        // The kind is sent as a string, and prepareForSegue reads it back to pick the number and
        // heading.
        performSegue(numerologyDetailSegue, std::string(tag == DayNumerologyCell     ? "Day"
                                                        : tag == MonthNumerologyCell ? "Month"
                                                                                     : "Year"));
        return;
    case PeriodNumerologyCell:
        // The date of birth is asked for first and the name next, one per tap, before the period
        // detail opens.
        if (!dateOfBirth) {
            enterDateOfBirth();
        } else if (fullname.empty()) {
            enterFullName();
        } else {
            performSegue(numerologyDetailSegue, std::string("Period"));
        }
        return;
    case TodaysTarotCard:
    case MonthsTarotCard:
        selectCard(tag);
        return;
    default:
        return;
    }
}

void ForecastViewController::selectCard(int tag) {
    const bool day = tag == TodaysTarotCard;
    // A card that has been found opens the viewer; otherwise the user is offered a spread to draw
    // one.
    if (day ? todayscard : monthscard) {
        performSegue(cardSegue, std::string(day ? "Day" : "Month"));
        return;
    }
    if (!dateOfBirth) {
        enterDateOfBirth();
        return;
    }
    if (day) {
        askForDayOrWeekSpread();
        return;
    }
    // Tagged YearAlert so the answer reaches the year branch; button 0 is "No".
    auto alert = std::make_shared<ui::AlertView>(
        "Forecast Spread", "Would you like to create a Year Ahead Tarot spread now?",
        std::dynamic_pointer_cast<ForecastViewController>(shared_from_this()), "No",
        std::vector<std::string>{"Yes"});
    alert->setTag(YearAlert);
    alert->show();
}

void ForecastViewController::askForDayOrWeekSpread() {
    auto alert = std::make_shared<ui::AlertView>(
        "Forecast Spread",
        "Would you like a single card for today only or a 7 card spread for the week ahead (starting on "
        "Monday)?",
        std::dynamic_pointer_cast<ForecastViewController>(shared_from_this()), "Cancel",
        std::vector<std::string>{"Card for Today only", "Cards for next Week Ahead"});
    alert->setTag(DayOrWeekAlert);
    alert->show();
}

void ForecastViewController::dayOrWeekForecastButton() {
    // A forecast spread keeps the numerology of the birth date it was drawn with.
    if (!dateOfBirth) {
        enterDateOfBirth();
        return;
    }
    // With today's card already drawn, the plus button goes straight to a week spread starting on
    // the date nextMonday returns.
    if (todayscard) {
        drawForecastSpread(weekSpread, MorvaneUtilities::nextMonday(forecastDate, false));
        return;
    }
    askForDayOrWeekSpread();
}

void ForecastViewController::enterFullName() {
    auto alert =
        std::make_shared<ui::AlertView>("Name required", "Enter your full name given at birth",
                                        std::dynamic_pointer_cast<ForecastViewController>(shared_from_this()),
                                        "Cancel", std::vector<std::string>{"OK"});
    // Plain text input gives the alert one field; its delegate checks each typed replacement with
    // NameText::isNameEntry.
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    if (auto field = alert->textFieldAtIndex(0)) {
        field->setName("fullNameField");
        field->traits().keyboardType = ui::KeyboardType::Default;
        field->traits().autocapitalization = ui::AutocapitalizationType::Words;
        field->setDelegate(std::dynamic_pointer_cast<ForecastViewController>(shared_from_this()));
    }
    alert->setTag(NameAlert);
    alert->show();
}

bool ForecastViewController::textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange,
                                                             const std::string& replacement) {
    // Judges only the replacement string, not the whole text that would result; a rejected change
    // leaves the field as it was.
    return NameText::isNameEntry(replacement);
}

void ForecastViewController::enterDateOfBirth() {
    // While the picker is shown nothing happens, so the alert does not appear twice.
    if (pickerView->superview()) {
        return;
    }
    std::make_shared<ui::AlertView>("Date of Birth Required",
                                    "Please enter your date of birth for forecasting.",
                                    std::weak_ptr<ui::AlertViewDelegate>(), "OK", std::vector<std::string>{})
        ->show();
    // From here on, picker changes set the date of birth rather than the forecast date, until
    // doneAction clears the flag.
    datePickerForDoB = true;
    displayDatePicker();
}

void ForecastViewController::displayDatePicker() {
    // The picker opens on the forecast date, also when it is used to enter the date of birth.
    pickerView->setDate(forecastDate);
    showPicker(pickerView);
    navigationItem()->setRightBarButtonItem(doneButton);
}

void ForecastViewController::dateAction() {
    if (datePickerForDoB) {
        // Each wheel change saves the date of birth at once and refreshes the numbers; the header
        // waits for Done.
        dateOfBirth = pickerView->date();
        UserDefaults::saveUserDateOfBirth(*dateOfBirth);
        setNumerologyDisplay();
        return;
    }
    forecastDate = pickerView->date();
    // The cards shown belong to the date left: they give way until the new date's search answers.
    todayscard.reset();
    monthscard.reset();
    for (const auto& cell : {todaysTarotCard, monthsTarotCard}) {
        showPicture(*cell, nullptr);
    }
    todaysTarotCard->detailTextLabel()->setText(noWeekSpread);
    monthsTarotCard->detailTextLabel()->setText(noYearSpread);
    monthsTarotCard->textLabel()->setText("Tarot Card for the Month");
    setDisplayedDate(forecastDate);
    setAstrologyDisplay(forecastDate);
    setNumerologyDisplay();
    // Trends are refreshed too; the cards come back later, through the search that
    // setTarotForecastDisplay starts.
    setTarotTrendsDisplay();
    setTarotForecastDisplay();
}

void ForecastViewController::doneAction() {
    pickerView->removeFromSuperview();
    navigationItem()->setRightBarButtonItem(helpButton);
    if (datePickerForDoB) {
        datePickerForDoB = false;
        // The numerology header is refreshed only here, through index 2 as buildTable laid out the
        // sections.
        table->sections[2].header = numerologyHeader();
        reloadTable();
    }
}

void ForecastViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    // Index 0 is each alert's cancel button, "Cancel" or "No".
    if (buttonIndex == 0) {
        return;
    }
    switch (alert.tag()) {
    case NameAlert: {
        const auto field = alert.textFieldAtIndex(0);
        // The name is trimmed, and an empty result is neither saved nor used.
        const std::string trimmed = field ? NameText::trimmed(field->text()) : std::string();
        if (trimmed.empty()) {
            return;
        }
        UserDefaults::saveUsersFullName(trimmed);
        fullname = trimmed;
        setNumerologyDisplay();
        return;
    }
    case YearAlert:
        // The year spread starts on the forecast date with its month and day both set to 1.
        drawForecastSpread(yearSpread, MorvaneUtilities::changeDateToDay(
                                           MorvaneUtilities::changeDateToMonth(forecastDate, 1), 1));
        return;
    case DayOrWeekAlert:
        // Button 1 is "Card for Today only" and button 2 is the week ahead.
        if (buttonIndex == 1) {
            drawForecastSpread(daySpread, forecastDate);
        } else {
            drawForecastSpread(weekSpread, MorvaneUtilities::nextMonday(forecastDate, false));
        }
        return;
    default:
        return;
    }
}

void ForecastViewController::drawForecastSpread(unsigned templateID, foundation::Date startingOn) {
    const auto deck = TarotDecks::getInstance().getSelectedDeck();
    const auto spreadTemplate = SpreadTemplate::initWithDeck(templateID, deck);
    // A template that cannot be made with the selected deck draws nothing.
    if (!spreadTemplate) {
        return;
    }
    // The new spread is the segue's sender; SpreadRouting::handOver passes it on in
    // prepareForSegue.
    performSegue(drawingSegue, UserSpreads::createUsersSpread(*spreadTemplate, deck, startingOn));
}

std::shared_ptr<TarotCard> ForecastViewController::shownCard() const {
    // selectedCard holds the word of the last card segue; any word other than "Day" or "Month" has
    // no card.
    return selectedCard == "Day" ? todayscard : selectedCard == "Month" ? monthscard : nullptr;
}

void ForecastViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto destination = NumerologyDescriptionSegue::destinationScreen(segue);
    // The drawing segue is handled before any destination cast is tried.
    if (segue.identifier() == drawingSegue) {
        SpreadRouting::handOver(segue, sender);
        return;
    }
    if (auto viewer = std::dynamic_pointer_cast<CardDetailViewController>(destination)) {
        // A string sender records which card is shown. The close notifications send selectedCard
        // itself, so the viewer reopens on the same card.
        if (const auto* word = std::any_cast<std::string>(&sender)) {
            selectedCard = *word;
        }
        viewer->day = selectedCard == "Day";
        viewer->viewCard = shownCard();
        // The viewer's deck is the card's own deck, or null when no card has been found.
        viewer->deck = viewer->viewCard ? viewer->viewCard->tarotDeck : nullptr;
        return;
    }
    if (auto page = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(destination)) {
        // The bookmark address is taken only when the sender holds a string.
        if (const auto* address = std::any_cast<std::string>(&sender)) {
            page->setUrl(*address);
        }
        page->setViewCard(shownCard());
        return;
    }
    if (auto full = std::dynamic_pointer_cast<CardFullScreenViewController>(destination)) {
        // The viewer may have been swiped to the card in another deck: that one goes full screen.
        const auto* card = std::any_cast<std::shared_ptr<TarotCard>>(&sender);
        full->setViewCard(card && *card ? *card : shownCard());
        return;
    }
    auto detail = std::dynamic_pointer_cast<DateDetailNumerologyViewController>(destination);
    const auto* word = std::any_cast<std::string>(&sender);
    // Any other segue, a destination of another kind or a sender that is not a string is left
    // alone.
    if (segue.identifier() != numerologyDetailSegue || !detail || !word) {
        return;
    }
    // A detail opened from the forecast never gets the iPad Done button.
    detail->iPadReturn = false;
    if (*word == "Period" && periodNumerology) {
        detail->number = periodNumerology->number;
        detail->heading = periodNumerology->sPeriod + " Period: " + periodNumerology->sNumber;
        // The kind becomes "Period1" to "Period3", and the detail shows that kind's text.
        detail->forecast = "Period" + std::to_string(periodNumerology->period);
        return;
    }
    // Day, Month and Year take the numbers computed by setNumerologyDisplay; the heading reads,
    // for example, "7 Day".
    detail->number = *word == "Day" ? dayNumerology : *word == "Month" ? monthNumerology : yearNumerology;
    detail->heading = std::to_string(detail->number) + " " + *word;
    detail->forecast = *word;
}
