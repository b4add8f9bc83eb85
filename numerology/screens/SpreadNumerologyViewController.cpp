/*
 * Builds the forecast set-up screen. viewDidLoad makes the two rows, the buttons and the birth
 * date picker from stored settings and the spread's template. initForecastPickerOptions lists the
 * starts the template's numerType allows and chooses the first free one. A tap on a row opens one
 * picker at a time over the table foot, and Done commits whichever picker is open. Continue checks
 * the stored birth date, writes the spread through setUpSpread and chooses a segue from card
 * skipping, the device and the deck choice.
 */
#include "numerology/screens/SpreadNumerologyViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "numerology/ForecastTemplates.h"
#include "numerology/Forecaster.h"
#include "numerology/screens/NumerologyDescriptionSegue.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/AlertView.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreads.h"
#include "spreads/screens/SpreadRouting.h"
#include "spreads/screens/SpreadTemplatePreViewController.h"

#include <algorithm>

namespace {

// The template's numerType values. Any other value, including 0 when there is no template, gets no
// starts because count stays 0, and its text is the full date.
enum NumerologyKind : unsigned { Week = 1, Year = 2, Month = 3, Day = 4 };

} // namespace

void SpreadNumerologyViewController::viewDidLoad() {
    setTitle("Forecast Set-up");
    makeTableView("spreadNumerologyTable");
    // A spread that has been handed over sets the template from its type and deck. This must come
    // before initForecastPickerOptions, which reads the template's numerType.
    if (userSpread) {
        spreadTemplate = SpreadTemplate::initWithDeck(userSpread->type, userSpread->deck);
    }
    dateOfBirth = UserDefaults::getUserDateOfBirth();
    birthdateCell =
        makeCell(ui::TableViewCellStyle::Default,
                 dateOfBirth ? dateFormatter.stringFromDate(*dateOfBirth) : "Enter your birthdate", 0, true,
                 "birthdateCell");
    forecastCell = makeCell(ui::TableViewCellStyle::Default, "", 1, true, "forecastCell");
    // Both rows are centred and lose the disclosure indicator that makeCell gives rows that lead
    // somewhere.
    for (const auto& cell : {birthdateCell, forecastCell}) {
        cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    }
    table->sections = {
        {"Your Date of Birth",
         {{birthdateCell, action(&SpreadNumerologyViewController::showBirthdatePicker)}}},
        {"Forecast Starting", {{forecastCell, action(&SpreadNumerologyViewController::showForecastPicker)}}}};
    // The buttons must exist before initForecastPickerOptions, because updateForecastCellDisplay
    // enables or disables continueButton.
    continueButton = barButton("Continue", &SpreadNumerologyViewController::continueButtonSelect);
    doneButton = barButton(ui::BarButtonSystemItem::Done, &SpreadNumerologyViewController::doneAction);
    initForecastPickerOptions();
    navigationItem()->setRightBarButtonItem(continueButton);
    skipCardSelection = UserDefaults::getSkipTarotCardSelection();
    // With card selection skipped, deckSelected is always true; otherwise it is true only when
    // intuitive deck selection is off.
    deckSelected = skipCardSelection || !UserDefaults::getIntuitiveDeckSelection();
    birthdatePicker = std::make_shared<ui::DatePicker>();
    birthdatePicker->setName("birthdatePicker");
    birthdatePicker->setMode(ui::DatePickerMode::Date);
    // Turning the wheel only changes the row text; the date is kept and saved in
    // commitBirthdatePicker.
    birthdatePicker->addAction(
        ui::ControlEvent::ValueChanged,
        [run = action(&SpreadNumerologyViewController::birthdateAction)](ui::Control&) { run(); });
    reloadTable();
}

void SpreadNumerologyViewController::viewDidAppear(bool animated) {
    NumerologyTableViewController::viewDidAppear(animated);
    // On iPad the template preview opens on every appearance, but only when that segue is
    // declared.
    if (isPad() && hasSegue(templatePreviewSegue)) {
        performSegue(templatePreviewSegue, spreadTemplate);
    }
}

bool SpreadNumerologyViewController::forecastSpreadExists(
    const std::vector<std::shared_ptr<UserSpread>>& spreads, foundation::Date forecastStarting) {
    // A start counts as taken when a saved spread has the same timescale string; null entries are
    // skipped.
    const std::string day = MorvaneUtilities::getTimeScaleFromDate(forecastStarting);
    return std::any_of(spreads.begin(), spreads.end(), [&day](const std::shared_ptr<UserSpread>& spread) {
        return spread && spread->timescale == day;
    });
}

void SpreadNumerologyViewController::initForecastPickerOptions() {
    forecastOptions.clear();
    const unsigned kind = spreadTemplate ? spreadTemplate->numerType : 0;
    const auto calendar = foundation::Calendar::current();
    const foundation::Date today = calendar.startOfDay(foundation::Date::now());
    // This holds the spread type whose saved spreads block a start. Weeks use the template's own
    // spreadID, years and months use fixed forecast templates, and days set nothing, so every day
    // is offered.
    std::optional<unsigned> compared;
    std::size_t count = 0;
    foundation::Date candidate = today;
    // Candidates begin at the start of this week (52), at today with month and then day set to 1
    // (70 years), at the first of this month (23), or at today (31 days).
    switch (kind) {
    case Week:
        compared = spreadTemplate->spreadID;
        count = 52;
        candidate = calendar.startOfDay(MorvaneUtilities::startOfWeekTimeScale(today));
        break;
    case Year:
        compared = ForecastTemplates::yearAhead;
        count = 70;
        candidate = MorvaneUtilities::changeDateToDay(MorvaneUtilities::changeDateToMonth(today, 1), 1);
        break;
    case Month:
        compared = ForecastTemplates::aMonth;
        count = 23;
        candidate = MorvaneUtilities::changeDateToDay(today, 1);
        break;
    case Day:
        count = 31;
        break;
    default:
        break;
    }
    const auto saved =
        compared ? UserSpreads::getAllSpreadsOfType(*compared) : std::vector<std::shared_ptr<UserSpread>>();
    // count is the number of candidates tried, not the number of options kept; a month template
    // with 2 of its 23 months already saved offers 21.
    for (std::size_t i = 0; i < count; ++i) {
        if (!compared || !forecastSpreadExists(saved, candidate)) {
            forecastOptions.push_back(candidate);
        }
        switch (kind) {
        case Week:
            candidate = calendar.startOfDay(MorvaneUtilities::nextMonday(candidate, true));
            break;
        case Year:
            candidate = MorvaneUtilities::changeDateAddYears(candidate, 1);
            break;
        case Month:
            candidate = MorvaneUtilities::changeDateAddMonths(candidate, 1);
            break;
        default:
            candidate = calendar.dateByAddingDays(candidate, 1);
            break;
        }
    }
    // With every start taken, forecastDate is empty, which disables both the start row and
    // Continue.
    forecastDate = forecastOptions.empty() ? std::nullopt : std::optional(forecastOptions.front());
    updateForecastCellDisplay();
}

std::string SpreadNumerologyViewController::optionText(foundation::Date option) const {
    switch (spreadTemplate ? spreadTemplate->numerType : 0) {
    case Week:
        return "Week of " + dateFormatter.stringFromDate(option);
    case Year:
        return foundation::DateFormatter("yyyy").stringFromDate(option);
    case Month:
        return foundation::DateFormatter("MMMM yyyy").stringFromDate(option);
    default:
        return foundation::DateFormatter::withStyles(foundation::DateStyle::Full, foundation::DateStyle::None)
            .stringFromDate(option);
    }
}

void SpreadNumerologyViewController::updateForecastCellDisplay() {
    // Every start of this kind has its spread already: there is nothing to draw.
    forecastCell->textLabel()->setText(forecastDate ? optionText(*forecastDate)
                                                    : "Every start has its spread");
    forecastCell->setUserInteractionEnabled(forecastDate.has_value());
    continueButton->setEnabled(forecastDate.has_value());
}

std::string SpreadNumerologyViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    // This guards a row index beyond the list the picker was asked for.
    if (row >= forecastOptions.size()) {
        return {};
    }
    // A wheel of weeks lists their Mondays; the row beneath says "Week of" the one chosen.
    const bool week = spreadTemplate && spreadTemplate->numerType == Week;
    return week ? dateFormatter.stringFromDate(forecastOptions[row]) : optionText(forecastOptions[row]);
}

double SpreadNumerologyViewController::fontSizeForComponent(ui::PickerView&, std::size_t) {
    const unsigned kind = spreadTemplate ? spreadTemplate->numerType : 0;
    // Years and months have short texts and get 32 points; days and week dates get 18.
    return kind == Year || kind == Month ? 32 : 18;
}

void SpreadNumerologyViewController::didSelectRow(ui::PickerView&, std::size_t row, std::size_t) {
    // This only previews the choice in the row; forecastDate changes when the picker is committed.
    if (row < forecastOptions.size()) {
        forecastCell->textLabel()->setText(optionText(forecastOptions[row]));
    }
}

void SpreadNumerologyViewController::showBirthdatePicker() {
    if (birthdatePicker->superview()) {
        return;
    }
    // One picker at a time: both would not fit, and the later one would hide the other.
    commitForecastPicker();
    if (dateOfBirth) {
        birthdatePicker->setDate(*dateOfBirth);
    }
    showPicker(birthdatePicker);
    navigationItem()->setRightBarButtonItem(doneButton);
}

void SpreadNumerologyViewController::showForecastPicker() {
    // Nothing happens when the picker is already open or when no start is free.
    if (forecastPicker || forecastOptions.empty()) {
        return;
    }
    // The screen is the picker's data source and delegate, which needs the screen to be owned by a
    // shared_ptr.
    auto self = std::dynamic_pointer_cast<SpreadNumerologyViewController>(shared_from_this());
    forecastPicker = std::make_shared<ui::PickerView>();
    forecastPicker->setName("forecastPicker");
    forecastPicker->setDataSource(self);
    forecastPicker->setDelegate(self);
    // The wheel opens at the chosen start, or at row 0 when that start is no longer listed.
    const auto at = std::find(forecastOptions.begin(), forecastOptions.end(),
                              forecastDate.value_or(forecastOptions.front()));
    forecastPicker->selectRow(
        at == forecastOptions.end() ? 0 : static_cast<std::size_t>(at - forecastOptions.begin()), 0);
    // The birth date picker is committed before this one is laid over the same foot.
    commitBirthdatePicker();
    showPicker(forecastPicker);
    navigationItem()->setRightBarButtonItem(doneButton);
}

void SpreadNumerologyViewController::birthdateAction() {
    birthdateCell->textLabel()->setText(dateFormatter.stringFromDate(birthdatePicker->date()));
}

void SpreadNumerologyViewController::doneAction() {
    // Each commit returns at once when its picker is closed, so Done acts only on the open one.
    commitBirthdatePicker();
    commitForecastPicker();
    navigationItem()->setRightBarButtonItem(continueButton);
}

void SpreadNumerologyViewController::commitBirthdatePicker() {
    if (!birthdatePicker->superview()) {
        return;
    }
    birthdatePicker->removeFromSuperview();
    // The birth date is saved to the user's settings here, even if Continue is never tapped.
    dateOfBirth = birthdatePicker->date();
    UserDefaults::saveUserDateOfBirth(*dateOfBirth);
    birthdateCell->textLabel()->setText(dateFormatter.stringFromDate(*dateOfBirth));
}

void SpreadNumerologyViewController::commitForecastPicker() {
    if (!forecastPicker) {
        return;
    }
    // A negative row means nothing is selected; in that case the earlier forecastDate stays.
    const long row = forecastPicker->selectedRowInComponent(0);
    if (row >= 0 && static_cast<std::size_t>(row) < forecastOptions.size()) {
        forecastDate = forecastOptions[static_cast<std::size_t>(row)];
    }
    // Resetting the pointer is what lets showForecastPicker make a new picker later.
    removePicker(forecastPicker);
    updateForecastCellDisplay();
}

void SpreadNumerologyViewController::continueButtonSelect() {
    // The check reads the stored birth date, which only commitBirthdatePicker writes. Without it,
    // the user sees an alert whose only button is OK.
    if (!UserDefaults::getUserDateOfBirth()) {
        std::make_shared<ui::AlertView>(
            "Date of Birth",
            "This spread incorporates a numerology forecast which requires your date of "
            "birth. Please tap on 'Enter your birthdate'",
            std::weak_ptr<ui::AlertViewDelegate>(), "OK", std::vector<std::string>{})
            ->show();
        return;
    }
    // Without a spread, a template or a free start, Continue does nothing.
    if (!userSpread || !spreadTemplate || !forecastDate) {
        return;
    }
    setUpSpread();
    // Skipping cards goes to the spread master on iPad or to the skip segue on iPhone. Otherwise
    // iPad goes to the deck master, and iPhone goes to card picking when the deck is decided or to
    // intuitive deck choice when it is not.
    const char* segue = skipCardSelection ? (isPad() ? spreadMasterSegue : skipCardSelectionSegue)
                        : isPad()         ? deckMasterSegue
                        : deckSelected    ? cardPickingSegue
                                          : intuitiveDeckSegue;
    performSegue(segue, userSpread);
}

void SpreadNumerologyViewController::setUpSpread() {
    // The forecast start is written on every path; drawing and saving follow only when card
    // selection is skipped.
    UserSpreads::startForecast(*userSpread, *spreadTemplate, *forecastDate);
    if (!skipCardSelection) {
        return;
    }
    userSpread->cardAutoPicker(*spreadTemplate);
    // If the save fails, no forecasts are written.
    if (!userSpread->saveTofile()) {
        return;
    }
    // Only week and day templates write daily forecasts, and only when the save left a
    // savedObject.
    if ((spreadTemplate->numerType == Week || spreadTemplate->numerType == Day) && userSpread->savedObject) {
        Forecaster::createForecastsFromSpread(TarotSpreads::forecastSpread(*userSpread->savedObject));
    }
}

void SpreadNumerologyViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // A template preview receives the template; every other segue goes to SpreadRouting with the
    // sender, which is the user spread.
    if (auto preview = std::dynamic_pointer_cast<SpreadTemplatePreViewController>(
            NumerologyDescriptionSegue::destinationScreen(segue))) {
        preview->setTemplate(spreadTemplate);
        return;
    }
    SpreadRouting::handOver(segue, sender);
}
