#pragma once

#include "numerology/screens/NumerologyTableViewController.h"
#include "platform/foundation/Date.h"

#include <array>
#include <optional>

// The numerology of the stored birth date as a life plan: the life path, the three life cycles and
// four pinnacles with the years each covers, and the three challenges. Each row opens its text in
// the description screen. Reads the birth date from the settings itself. Main thread only.
class LifeCycleNumerologyViewController : public NumerologyTableViewController {
  public:
    static constexpr char descriptionSegue[] = "toDestinyNumerologyDescription";

    std::optional<foundation::Date> dateOfBirth;
    unsigned lifePath = 0;
    std::array<unsigned, 8> cycles{};
    std::array<unsigned, 11> pinnacles{};
    std::array<unsigned, 3> challenges{};
    std::shared_ptr<ui::TableViewCell> lifePathCell, youthLifeCycleCell, midLifeCycleCell, finalLifeCycleCell;
    std::shared_ptr<ui::TableViewCell> pinnacle1Cell, pinnacle2Cell, pinnacle3Cell, pinnacle4Cell;
    std::shared_ptr<ui::TableViewCell> challenge1Cell, challenge2Cell, challenge3Cell;

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void loadStaticCellLabels();

  private:
    ui::StaticTableRow row(std::shared_ptr<ui::TableViewCell>& cell, int tag, const std::string& title,
                           const std::string& detail, unsigned number, const std::string& attribute);
};
