#pragma once

#include "numerology/screens/NumerologyTableViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

// The numerology entry of the home screen: the user enters the full name given at birth and the
// birth date, saved to the settings as soon as each is complete, and opens the life cycles, the
// name analysis and the essence, each only once the details it needs are there. An empty or blank
// name counts as no name. The two entry rows lock each other while one is edited. Main thread only.
class NumerologyMainMenuViewController : public NumerologyTableViewController, public ui::TextFieldDelegate {
  public:
    static constexpr char lifeCyclesSegue[] = "LifeCyclesNumerology";
    static constexpr char nameSegue[] = "NameNumerology";
    static constexpr char essenceSegue[] = "EssenceNumerology";
    // The guide the iPad's detail pane shows beside the menu.
    static constexpr char welcomeGuide[] = "NumerologyWelcome";
    enum Tag { NameRow = 1, DateOfBirthRow = 2, LifeCyclesRow = 3, NameAnalysisRow = 4, EssenceRow = 5 };

    std::optional<foundation::Date> dateOfBirth;
    std::string usersFullName;
    std::shared_ptr<ui::TextField> nameLabel;
    std::shared_ptr<ui::Label> dobLabel;
    std::shared_ptr<ui::DatePicker> pickerView;
    std::shared_ptr<ui::BarButtonItem> doneButton;
    std::shared_ptr<ui::BarButtonItem> helpButton;
    foundation::DateFormatter dateFormatter =
        foundation::DateFormatter::withStyles(foundation::DateStyle::Long, foundation::DateStyle::None);
    std::shared_ptr<ui::TableViewCell> nameCell, dobCell, lifePathCell, nameAnalysisCell, essenceCell;

    void viewDidLoad() override;
    // The name field and birth date span their rows, whose width on iPad is the master pane's.
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;

    void helpButtonSelected();
    void dateAction();
    void doneAction();
    void setDisplayedDateOfBirth(foundation::Date date);
    static void popUpAlertMessage(const std::string& title, const std::string& message);

    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange,
                                         const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField&) override { nameEditingCompleted(); }
    void nameEditingCompleted();

  private:
    void buildTable();
    void showWelcomeInPane();
    void selectDateOfBirth();
    void openLifeCycles();
    void openNameAnalysis();
    void openEssence();
};
