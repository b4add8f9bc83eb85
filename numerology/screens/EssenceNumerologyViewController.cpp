/*
 * Shows the user's essence for one selected year as a static table, with a picker that moves
 * across yearsOffered years starting at the birth year plus the start setting. viewDidLoad reads
 * the stored name, date of birth and start setting once, picks an opening year the essence has
 * reached and fills lifeYears. buildTable then recomputes the essence for selectedYear and
 * rebuilds every section; doneAction applies the picked row and rebuilds again. prepareForSegue
 * names the guide page itself and leaves every other segue to NumerologyDescriptionSegue.
 */
#include "numerology/screens/EssenceNumerologyViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "numerology/NameText.h"
#include "numerology/screens/NumerologyDescriptionSegue.h"
#include "numerology/screens/NumerologyEntry.h"
#include "numerology/screens/NumerologyGuideViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Calendar.h"

#include <algorithm>

namespace {

using Cell = ui::TableViewCellStyle;

} // namespace

// Reads the year in Calendar::current(), the calendar this screen uses for all its years.
int EssenceNumerologyViewController::yearAsUInteger(foundation::Date date) {
    return foundation::Calendar::current().components(date).year;
}

void EssenceNumerologyViewController::viewDidLoad() {
    setTitle("Essence");
    makeTableView("essenceTable");
    selectedYear = foundation::Date::now();
    usersName = UserDefaults::getUsersFullName().value_or(std::string());
    usersDoB = UserDefaults::getUserDateOfBirth();
    const int start = static_cast<int>(Numerology::essenceStartSetting());
    // Without a date of birth the birth year is taken from now, so lifeYears starts at this year
    // plus the setting.
    const int birthYear = yearAsUInteger(usersDoB.value_or(selectedYear));
    const int thisYear = yearAsUInteger(selectedYear);
    // Open on a year the essence has reached.
    if (start == 1 && birthYear >= thisYear) {
        // With start 1 the first essence year follows the birth year: someone born in 2024 and
        // viewing in 2024 opens on 2025.
        selectedYear = MorvaneUtilities::changeDateToYear(selectedYear, birthYear + 1);
    } else if (start == 0 && thisYear < birthYear) {
        selectedYear = MorvaneUtilities::changeDateToYear(selectedYear, birthYear);
    }
    nameParts = NameText::splitAtBlanks(usersName);
    lifeYears.clear();
    for (std::size_t i = 0; i < yearsOffered; ++i) {
        // Start 0 offers the birth year onward and start 1 the year after. Born 1980 with start 1,
        // this gives 1981 through 2102, which is 122 years.
        lifeYears.push_back(birthYear + start + static_cast<int>(i));
    }
    doneButton = barButton(ui::BarButtonSystemItem::Done, &EssenceNumerologyViewController::doneAction);
    buildTable();
    foundation::Analytics::shared().screen("Numerology - Essence");
}

void EssenceNumerologyViewController::buildTable() {
    // Without a date of birth the analysis stays empty, so every name part shows a dash.
    analysis = usersDoB ? Numerology::essence(selectedYear, usersName, *usersDoB) : NumerologyEssence{};
    auto year =
        makeCell(Cell::Default, std::to_string(yearAsUInteger(selectedYear)), 100, false, "selectedYear");
    year->textLabel()->setFont(ui::Font::boldSystem(22));
    year->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    year->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    auto guide = makeCell(Cell::Default, "Essence Explained", 400, true);
    guide->textLabel()->setFont(ui::Font::boldSystem(guide->textLabel()->font().size()));
    guide->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    table->sections = {
        {"Select a year", {{year, action(&EssenceNumerologyViewController::showYearPicker)}}},
        nameSection(),
        {"Guide", {{guide, segueAction(guideSegue)}}},
    };
    reloadTable();
}

ui::StaticTableSection EssenceNumerologyViewController::nameSection() {
    ui::StaticTableSection section{usersName, {}};
    // Part r of the name matches letters[r], so the index is kept even where empty parts are
    // skipped.
    for (std::size_t r = 0; r < nameParts.size(); ++r) {
        // Two blanks in a row leave an empty part: it has no letter to show.
        if (nameParts[r].empty()) {
            continue;
        }
        auto cell = makeCell(Cell::Value1, "\"" + nameParts[r] + "\"", static_cast<int>(r), true,
                             "namePart" + std::to_string(r));
        // A part beyond the analysis, or one without a letter, shows a dash and opens nothing.
        if (r >= analysis.letters.size() || analysis.letters[r].letter.empty()) {
            cell->detailTextLabel()->setText("-");
            section.rows.push_back({cell, nullptr});
            continue;
        }
        const NumerologyTransitLetter& transit = analysis.letters[r];
        cell->detailTextLabel()->setText(transit.letter + " (" + std::to_string(transit.value) + ")");
        // The letter's description is opened with "<letter> Letter" as its sender.
        section.rows.push_back({cell, segueAction(letterSegue, transit.letter + " Letter")});
    }
    // Recomputed on each rebuild for the selected year; 0 without a date of birth.
    personalYear = usersDoB ? Numerology::personalYear(*usersDoB, selectedYear) : 0;
    essence = analysis.number;
    auto year = makeCell(Cell::Value1, "Personal Year", 200, true);
    year->detailTextLabel()->setText(std::to_string(personalYear));
    // NumerologyEntry::make packs the number and its kind into the sender string handed to the
    // description segue.
    section.rows.push_back({year, segueAction(essenceSegue, NumerologyEntry::make(personalYear, "Year"))});
    auto number = makeCell(Cell::Value1, "Essence", 300, true);
    number->detailTextLabel()->setText(std::to_string(essence));
    section.rows.push_back({number, segueAction(essenceSegue, NumerologyEntry::make(essence, "Essence"))});
    return section;
}

std::string EssenceNumerologyViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    // Rows outside lifeYears get an empty title.
    return row < lifeYears.size() ? std::to_string(lifeYears[row]) : std::string();
}

void EssenceNumerologyViewController::showYearPicker() {
    if (yearPickerView) {
        return;
    }
    // The picker takes this screen as both data source and delegate, as a shared pointer of this
    // class.
    auto self = std::dynamic_pointer_cast<EssenceNumerologyViewController>(shared_from_this());
    yearPickerView = std::make_shared<ui::PickerView>();
    yearPickerView->setName("yearPickerView");
    yearPickerView->setDataSource(self);
    yearPickerView->setDelegate(self);
    // The row is the number of years since the first offered year, clamped to the list: a selected
    // year of 2025 with lifeYears starting at 1981 selects row 44.
    const long offset = yearAsUInteger(selectedYear) - (lifeYears.empty() ? 0 : lifeYears.front());
    yearPickerView->selectRow(
        static_cast<std::size_t>(std::clamp<long>(offset, 0, static_cast<long>(yearsOffered) - 1)), 0, false);
    showPicker(yearPickerView);
    navigationItem()->setRightBarButtonItem(doneButton);
}

void EssenceNumerologyViewController::doneAction() {
    if (!yearPickerView) {
        return;
    }
    const long row = yearPickerView->selectedRowInComponent(0);
    removePicker(yearPickerView);
    navigationItem()->setRightBarButtonItem(nullptr);
    // A row outside lifeYears leaves the year unchanged; the picker has already been taken away by
    // then.
    if (row < 0 || static_cast<std::size_t>(row) >= lifeYears.size()) {
        return;
    }
    selectedYear = MorvaneUtilities::changeDateToYear(selectedYear, lifeYears[static_cast<std::size_t>(row)]);
    // The table, the essence and the personal year are rebuilt for the new year.
    buildTable();
}

void EssenceNumerologyViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // The guide segue skips NumerologyDescriptionSegue::prepare and only names the page to show.
    if (segue.identifier() == guideSegue) {
        if (auto guide = std::dynamic_pointer_cast<NumerologyGuideViewController>(
                NumerologyDescriptionSegue::destinationScreen(segue))) {
            guide->guide = "EssenceExplained";
        }
        return;
    }
    NumerologyDescriptionSegue::prepare(segue, sender);
}
