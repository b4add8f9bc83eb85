/*
 * Lets the user choose the first essence year with two rows carrying checkmarks. viewDidLoad reads
 * the saved value, builds the rows and wires each one to choose. choose saves the choice and
 * updates the marks at once.
 */
#include "numerology/screens/EssenceSettingsViewController.h"

#include "app/UserDefaults.h"

void EssenceSettingsViewController::viewDidLoad() {
    setTitle("Essence Start");
    makeTableView("essenceSettingsTable");
    startYear = UserDefaults::getEssenceStartYear();
    firstBirthdayCell = makeCell(ui::TableViewCellStyle::Default, "From your first birthday", 0, false);
    fromBirthCell = makeCell(ui::TableViewCellStyle::Default, "From your birth", 1, false);
    for (const auto& cell : {firstBirthdayCell, fromBirthCell}) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Each row's action holds the screen weakly along with its own start value: 1 for the
    // first-birthday row, 0 for the birth row.
    const auto chooser = [weak](unsigned start) {
        return [weak, start] {
            if (auto self = std::dynamic_pointer_cast<EssenceSettingsViewController>(weak.lock())) {
                self->choose(start);
            }
        };
    };
    table->sections = {
        {"The first year of the essence", {{firstBirthdayCell, chooser(1)}, {fromBirthCell, chooser(0)}}}};
    updateDisplaySelected();
    reloadTable();
}

void EssenceSettingsViewController::updateDisplaySelected() {
    // A saved value other than 0 or 1 leaves the marks as they are.
    if (startYear > 1) {
        return;
    }
    const auto mark = [](bool on) {
        return on ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None;
    };
    firstBirthdayCell->setAccessoryType(mark(startYear == 1));
    fromBirthCell->setAccessoryType(mark(startYear == 0));
}

void EssenceSettingsViewController::choose(unsigned start) {
    startYear = start;
    // The value is saved before the marks change, so the display follows the stored value.
    UserDefaults::saveEssenceStartYear(startYear);
    updateDisplaySelected();
}
