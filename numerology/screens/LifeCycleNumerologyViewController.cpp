/*
 * Builds the life-plan table from the birth date kept in the user settings. On load it reads that
 * date, gets the life path, cycles, pinnacles and challenges from Numerology, and fills four
 * static sections. Each row leads to the description screen for its number and attribute. Without
 * a birth date the table is left empty.
 */
#include "numerology/screens/LifeCycleNumerologyViewController.h"

#include "app/UserDefaults.h"
#include "numerology/Numerology.h"
#include "numerology/screens/NumerologyDescriptionSegue.h"
#include "numerology/screens/NumerologyEntry.h"
#include "platform/foundation/Analytics.h"

namespace {

// Range text for a row: 27 and 35 give "27 to 35".
std::string yearsFromTo(unsigned first, unsigned last) {
    return std::to_string(first) + " to " + std::to_string(last);
}

} // namespace

void LifeCycleNumerologyViewController::viewDidLoad() {
    setTitle("Life Cycles");
    makeTableView("lifeCycleTable");
    // Must be read before loadStaticCellLabels, which returns early when it is empty.
    dateOfBirth = UserDefaults::getUserDateOfBirth();
    loadStaticCellLabels();
    foundation::Analytics::shared().screen("Numerology - Life Cycle");
}

ui::StaticTableRow LifeCycleNumerologyViewController::row(std::shared_ptr<ui::TableViewCell>& cell, int tag,
                                                          const std::string& title, const std::string& detail,
                                                          unsigned number, const std::string& attribute) {
    // The new cell is stored through the reference, so the member field passed in holds it. The
    // name differs per tag: tag 5 gives "lifeCycleRow5".
    cell = makeCell(ui::TableViewCellStyle::Value1, title, tag, true, "lifeCycleRow" + std::to_string(tag));
    cell->detailTextLabel()->setText(detail);
    // Selecting the row performs descriptionSegue, with the number and attribute as its sender.
    return {cell, segueAction(descriptionSegue, NumerologyEntry::make(number, attribute))};
}

void LifeCycleNumerologyViewController::loadStaticCellLabels() {
    // Clearing the sections as well keeps a repeat call without a date from showing rows left over
    // from an earlier birth date.
    if (!dateOfBirth) {
        table->sections.clear();
        reloadTable();
        return;
    }
    lifePath = Numerology::lifePath(*dateOfBirth);
    cycles = Numerology::lifeCycles(*dateOfBirth);
    pinnacles = Numerology::pinnacles(*dateOfBirth);
    challenges = Numerology::challenges(*dateOfBirth);
    const auto cycle = [](unsigned n) { return std::to_string(n) + " Cycle"; };
    const auto pinnacle = [](unsigned n) { return std::to_string(n) + " Pinnacle"; };
    const auto& c = cycles;
    const auto& p = pinnacles;

    auto life = row(lifePathCell, 1, "Your Life Path", std::to_string(lifePath), lifePath, "LifePath");
    lifePathCell->textLabel()->setFont(ui::Font::system(20));
    lifePathCell->detailTextLabel()->setFont(ui::Font::system(20));
    // Cycles are read as number, start year, end year, except the last, which has only number and
    // start year (indices 6 and 7). Pinnacles use the same layout up to index 10.
    table->sections = {
        {"Life Path", {std::move(life)}},
        {"Life Cycles",
         {row(youthLifeCycleCell, 2, yearsFromTo(c[1], c[2]), cycle(c[0]), c[0], "FirstCycle"),
          row(midLifeCycleCell, 3, yearsFromTo(c[4], c[5]), cycle(c[3]), c[3], "MidCycle"),
          row(finalLifeCycleCell, 4, std::to_string(c[7]) + " onwards", cycle(c[6]), c[6], "EndCycle")}},
        {"Pinnacles",
         {row(pinnacle1Cell, 5, yearsFromTo(p[1], p[2]), pinnacle(p[0]), p[0], "FirstPinnacle"),
          row(pinnacle2Cell, 6, yearsFromTo(p[4], p[5]), pinnacle(p[3]), p[3], "MidPinnacles"),
          row(pinnacle3Cell, 7, yearsFromTo(p[7], p[8]), pinnacle(p[6]), p[6], "MidPinnacles"),
          row(pinnacle4Cell, 8, std::to_string(p[10]) + " onward", pinnacle(p[9]), p[9], "EndPinnacle")}},
        {"Challenges",
         {row(challenge1Cell, 9, "1st Life Challenge", std::to_string(challenges[0]), challenges[0],
              "Challenge"),
          row(challenge2Cell, 10, "2nd Life Challenge", std::to_string(challenges[1]), challenges[1],
              "Challenge"),
          row(challenge3Cell, 11, "3rd Life Challenge", std::to_string(challenges[2]), challenges[2],
              "Challenge")}},
    };
    reloadTable();
}

void LifeCycleNumerologyViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // Every segue from this screen is set up the same way.
    NumerologyDescriptionSegue::prepare(segue, sender);
}
