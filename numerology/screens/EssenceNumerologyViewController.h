#pragma once

#include "numerology/Numerology.h"
#include "numerology/screens/NumerologyTableViewController.h"
#include "platform/foundation/Date.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"

#include <optional>
#include <string>
#include <vector>

// The essence of one year of the user's life: for each part of the stored full name the letter in
// transit that year with its value, the personal year and the essence number, with a year picker
// to move through the life. Rows open their texts in the description screen; the guide row opens
// the essence guide page. The first year offered follows the essence start setting. Main thread
// only.
class EssenceNumerologyViewController : public NumerologyTableViewController,
                                        public ui::PickerViewDataSource,
                                        public ui::PickerViewDelegate {
  public:
    static constexpr char essenceSegue[] = "toEssenceNumerologyDescription";
    static constexpr char letterSegue[] = "toLetterNumerologyDescription";
    static constexpr char guideSegue[] = "toNumerologyGuide";
    static constexpr std::size_t yearsOffered = 122;

    std::string usersName;
    std::optional<foundation::Date> usersDoB;
    std::vector<std::string> nameParts;
    foundation::Date selectedYear;
    std::vector<int> lifeYears;
    NumerologyEssence analysis;
    unsigned personalYear = 0;
    unsigned essence = 0;
    std::shared_ptr<ui::PickerView> yearPickerView;
    std::shared_ptr<ui::BarButtonItem> doneButton;

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    static int yearAsUInteger(foundation::Date date);
    void showYearPicker();
    void doneAction();

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t) override { return lifeYears.size(); }
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t) override;

  private:
    void buildTable();
    ui::StaticTableSection nameSection();
};
