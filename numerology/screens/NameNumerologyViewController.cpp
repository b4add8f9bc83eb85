/*
 * Builds the name-analysis table from the stored full name. viewDidLoad computes four numbers and
 * the karmic lessons through Numerology and turns each one into a row with numberRow. Each row's
 * action performs descriptionSegue with an entry string such as "7 Expression". prepareForSegue
 * passes that entry to NumerologyDescriptionSegue, which fills the description screen before it
 * loads.
 */
#include "numerology/screens/NameNumerologyViewController.h"

#include "app/UserDefaults.h"
#include "numerology/Numerology.h"
#include "numerology/screens/NumerologyDescriptionSegue.h"
#include "numerology/screens/NumerologyEntry.h"
#include "platform/foundation/Analytics.h"

std::string NameNumerologyViewController::lessonsHeader(std::size_t count) {
    // Only exactly one lesson gets the singular form, so zero lessons reads "0 Karmic Lessons".
    return count == 1 ? "1 Karmic Lesson" : std::to_string(count) + " Karmic Lessons";
}

ui::StaticTableRow NameNumerologyViewController::numberRow(const std::string& title, int tag, unsigned number,
                                                           const std::string& attribute, std::size_t section,
                                                           std::size_t row) {
    // The cell's name is built from its position: section 1, row 3 gives "section1row3", so every
    // row of this table gets a distinct name.
    auto cell = makeCell(ui::TableViewCellStyle::Value1, title, tag, true,
                         "section" + std::to_string(section) + "row" + std::to_string(row));
    cell->detailTextLabel()->setText(std::to_string(number));
    // The action sends the segue an entry made from the number and the attribute: 7 and
    // "SoulsUrge" give "7 SoulsUrge", which NumerologyEntry::parse later splits back apart.
    return {cell, segueAction(descriptionSegue, NumerologyEntry::make(number, attribute))};
}

void NameNumerologyViewController::viewDidLoad() {
    setTitle("Name Analysis");
    makeTableView("nameNumerologyTable");
    // With no stored name this becomes empty, and the numbers below are still computed from the
    // empty string.
    usersFullName = UserDefaults::getUsersFullName().value_or(std::string());
    expression = Numerology::expression(usersFullName);
    innerDreams = Numerology::innerDreams(usersFullName);
    soulsUrge = Numerology::soulsUrge(usersFullName);
    karmicLessons = Numerology::karmicLessons(usersFullName);
    // The subconscious self is derived from the lessons, not from the name, so it has to be
    // computed after karmicLessons.
    subconsciousSelf = Numerology::subConsciousSelf(karmicLessons);

    ui::StaticTableSection numbers{
        usersFullName,
        {numberRow("Expression (All letters)", 10, expression, "Expression", 0, 0),
         numberRow("Inner Dreams (Cons'nts)", 11, innerDreams, "InnerDreams", 0, 1),
         numberRow("Soul's Urge (Vowels)", 12, soulsUrge, "SoulsUrge", 0, 2),
         numberRow("Subconscious Self", 13, subconsciousSelf, "SubSelf", 0, 3)}};
    ui::StaticTableSection lessons{lessonsHeader(karmicLessons.size()), {}};
    for (std::size_t i = 0; i < karmicLessons.size(); ++i) {
        // Each lesson row's tag is its index from 0. Its attribute is "Lesson", so a lesson of 4
        // opens the entry "4 Lesson".
        auto row = numberRow("Lesson of " + std::to_string(karmicLessons[i]), static_cast<int>(i),
                             karmicLessons[i], "Lesson", 1, i);
        // The detail text is cleared because the lesson's number already appears in the row's
        // title.
        row.cell->detailTextLabel()->setText("");
        lessons.rows.push_back(std::move(row));
    }
    // Both sections replace whatever the table held before, and reloadTable then shows them.
    table->sections = {std::move(numbers), std::move(lessons)};
    reloadTable();
    foundation::Analytics::shared().screen("Numerology Menu");
}

void NameNumerologyViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    NumerologyDescriptionSegue::prepare(segue, sender);
}
