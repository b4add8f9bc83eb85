#pragma once

#include "numerology/screens/NumerologyTableViewController.h"

#include <string>
#include <vector>

// The numerology of the stored full birth name: expression, inner dreams, soul's urge and
// subconscious self, then one row per karmic lesson (a number the name lacks). Each row opens its
// text in the description screen. Reads the name from the settings itself. Main thread only.
class NameNumerologyViewController : public NumerologyTableViewController {
  public:
    static constexpr char descriptionSegue[] = "toNameNumerologyDescription";

    std::string usersFullName;
    unsigned soulsUrge = 0, innerDreams = 0, expression = 0, subconsciousSelf = 0;
    std::vector<unsigned> karmicLessons;

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    static std::string lessonsHeader(std::size_t count);

  private:
    ui::StaticTableRow numberRow(const std::string& title, int tag, unsigned number,
                                 const std::string& attribute, std::size_t section, std::size_t row);
};
