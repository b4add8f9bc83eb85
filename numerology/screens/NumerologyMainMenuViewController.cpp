/*
 * Runs the numerology menu. viewDidLoad creates the date picker and bar buttons and builds a
 * two-section table: the name field, the birth date, and three rows that open screens.
 * viewWillAppear reloads the stored name and date into those rows each time and resets the iPad
 * pane to the welcome guide. The name is saved when editing ends and the date when Done is tapped.
 * The open actions check the stored settings, not the fields, before performing their segues.
 */
#include "numerology/screens/NumerologyMainMenuViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "numerology/NameText.h"
#include "numerology/screens/NumerologyGuideViewController.h"
#include "numerology/screens/NumerologyStoryboard.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"

namespace {

using Cell = ui::TableViewCellStyle;

// This is the margin on each side of the name field and the date label; a 320-point row gives a
// 290-point field.
constexpr double fieldInset = 15;

} // namespace

void NumerologyMainMenuViewController::viewDidLoad() {
    setTitle("Numerology");
    // A short back button leaves room for the titles of the screens it opens.
    navigationItem()->setBackButtonTitle("Menu");
    makeTableView("numerologyMenuTable");
    pickerView = std::make_shared<ui::DatePicker>();
    pickerView->setName("dobPicker");
    pickerView->setMode(ui::DatePickerMode::Date);
    // Each change of the picker only updates the label; nothing is saved until doneAction.
    pickerView->addAction(
        ui::ControlEvent::ValueChanged,
        [run = action(&NumerologyMainMenuViewController::dateAction)](ui::Control&) { run(); });
    // The Done button is created once here, and selectDateOfBirth and doneAction swap it with the
    // Help button.
    doneButton = barButton(ui::BarButtonSystemItem::Done, &NumerologyMainMenuViewController::doneAction);
    helpButton = barButton("Help", &NumerologyMainMenuViewController::helpButtonSelected);
    navigationItem()->setRightBarButtonItem(helpButton);
    buildTable();
}

void NumerologyMainMenuViewController::viewDidLayoutSubviews() {
    // This runs after every layout, so the frames follow the current cell widths. A cell narrower
    // than 30 points gives a zero width, never a negative one, and the height is always 44.
    for (const auto& [cell, field] : {std::pair<ui::View*, ui::View*>{nameCell.get(), nameLabel.get()},
                                      std::pair<ui::View*, ui::View*>{dobCell.get(), dobLabel.get()}}) {
        const double width = cell->bounds().width();
        field->setFrame(ui::Rect(fieldInset, 0, std::max(0.0, width - 2 * fieldInset), 44));
    }
}

void NumerologyMainMenuViewController::buildTable() {
    nameCell = makeCell(Cell::Default, "", NameRow, false, "nameCell");
    // The fields follow their row's width, which on iPad is the master pane's, not the screen's.
    const double width = nameCell->contentView()->bounds().width();
    nameLabel = std::make_shared<ui::TextField>(ui::Rect(fieldInset, 0, width - 2 * fieldInset, 44));
    nameLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    nameLabel->setName("nameLabel");
    nameLabel->setPlaceholder("Your full name given at birth");
    nameLabel->setTextAlignment(ui::TextAlignment::Center);
    nameLabel->traits().autocapitalization = ui::AutocapitalizationType::Words;
    // The controller is the field's own delegate, so the change, return and end-editing callbacks
    // come back here. shared_from_this requires that a shared_ptr owns the controller, as the
    // storyboard's make_shared does.
    nameLabel->setDelegate(std::dynamic_pointer_cast<NumerologyMainMenuViewController>(shared_from_this()));
    nameCell->contentView()->addSubview(nameLabel);

    dobCell = makeCell(Cell::Default, "", DateOfBirthRow, true, "dobCell");
    // The date row shows no accessory; tapping it opens the picker instead of a new screen.
    dobCell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    dobLabel = std::make_shared<ui::Label>(ui::Rect(fieldInset, 0, width - 2 * fieldInset, 44));
    dobLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    dobLabel->setName("dobLabel");
    dobLabel->setText("Enter your date of birth");
    dobLabel->setTextAlignment(ui::TextAlignment::Center);
    dobLabel->setTextColor(ui::Color::grayColor());
    dobCell->contentView()->addSubview(dobLabel);

    lifePathCell = makeCell(Cell::Default, "Life Cycles", LifeCyclesRow, true);
    nameAnalysisCell = makeCell(Cell::Default, "Name Analysis", NameAnalysisRow, true);
    essenceCell = makeCell(Cell::Default, "Essence", EssenceRow, true);

    using Self = NumerologyMainMenuViewController;
    // The name row has no action because it is edited through its text field; the date row's
    // action opens the picker.
    table->sections = {
        {"Personal Details", {{nameCell, nullptr}, {dobCell, action(&Self::selectDateOfBirth)}}},
        {"Your Numerology",
         {{lifePathCell, action(&Self::openLifeCycles)},
          {nameAnalysisCell, action(&Self::openNameAnalysis)},
          {essenceCell, action(&Self::openEssence)}}},
    };
    reloadTable();
}

void NumerologyMainMenuViewController::viewWillAppear(bool animated) {
    NumerologyTableViewController::viewWillAppear(animated);
    // The stored date is read on every appearance. When none is stored, the label keeps its
    // current text.
    dateOfBirth = UserDefaults::getUserDateOfBirth();
    if (dateOfBirth) {
        setDisplayedDateOfBirth(*dateOfBirth);
    }
    usersFullName = storedFullName().value_or(std::string());
    if (!usersFullName.empty()) {
        nameLabel->setText(usersFullName);
    }
    // This unlocks the name row on every appearance, undoing the lock that selectDateOfBirth sets.
    nameCell->setUserInteractionEnabled(true);
    showWelcomeInPane();
    foundation::Analytics::shared().screen("Numerology Menu");
}

// On iPad the text a list opened stays in the pane beside it after the list is left: back on the
// menu, the pane shows the welcome guide again, so the next list does not sit beside the last
// list's number.
void NumerologyMainMenuViewController::showWelcomeInPane() {
    const auto split = splitViewController();
    if (!split) {
        return;
    }
    // The pane is expected to be a NavigationController, as guidePane builds it; anything else
    // counts as not showing the guide and gets replaced.
    const auto pane = std::dynamic_pointer_cast<ui::NavigationController>(split->detailViewController());
    const auto page =
        pane ? std::dynamic_pointer_cast<NumerologyGuideViewController>(pane->topViewController()) : nullptr;
    // If the welcome guide is already showing, it is left as is rather than being rebuilt.
    if (page && page->guide == welcomeGuide) {
        return;
    }
    split->showDetailViewController(NumerologyStoryboard::guidePane(welcomeGuide));
}

void NumerologyMainMenuViewController::setDisplayedDateOfBirth(foundation::Date date) {
    dobLabel->setText(dateFormatter.stringFromDate(date));
    // Black text and a 17-point font replace the gray placeholder look once a real date is shown.
    dobLabel->setTextColor(ui::Color::blackColor());
    dobLabel->setFont(dobLabel->font().withSize(17));
}

void NumerologyMainMenuViewController::popUpAlertMessage(const std::string& title,
                                                         const std::string& message) {
    // With no delegate and no other buttons, the alert only shows OK, and dismissing it does
    // nothing else.
    std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                    std::vector<std::string>{})
        ->show();
}

void NumerologyMainMenuViewController::helpButtonSelected() {
    HelpPopUpViewController::presentPageHelper("Numerology", true, *this);
}

bool NumerologyMainMenuViewController::textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange,
                                                                       const std::string& replacement) {
    // Each typed or pasted replacement is checked on its own; when it is rejected, the field stays
    // unchanged.
    return NameText::isNameEntry(replacement);
}

bool NumerologyMainMenuViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    // Returning false makes Return only end editing, which then reaches nameEditingCompleted
    // through textFieldDidEndEditing and saves the name.
    return false;
}

void NumerologyMainMenuViewController::nameEditingCompleted() {
    const std::string trimmed = NameText::trimmed(nameLabel->text());
    if (!trimmed.empty()) {
        // The field's text goes into usersFullName as typed, while the settings receive the
        // trimmed form.
        usersFullName = nameLabel->text();
        UserDefaults::saveUsersFullName(trimmed);
    } else {
        // A blank entry is no name: the stored one stays and shows again.
        nameLabel->setText(usersFullName);
    }
}

void NumerologyMainMenuViewController::selectDateOfBirth() {
    // A tap while the picker is already shown is ignored, so the picker is never added twice.
    if (pickerView->superview()) {
        return;
    }
    // Moving on to the birth date completes a name being typed (and saves it), as Return would:
    // the two rows are never edited at once, and the tap is not lost.
    nameLabel->resignFirstResponder();
    if (dateOfBirth) {
        // When no date is stored, the picker keeps whatever date it already shows.
        pickerView->setDate(*dateOfBirth);
    }
    showPicker(pickerView);
    navigationItem()->setRightBarButtonItem(doneButton);
    nameCell->setUserInteractionEnabled(false);
}

void NumerologyMainMenuViewController::dateAction() {
    setDisplayedDateOfBirth(pickerView->date());
}

void NumerologyMainMenuViewController::doneAction() {
    // Done saves the date the picker shows, even if it was never moved.
    dateOfBirth = pickerView->date();
    UserDefaults::saveUserDateOfBirth(*dateOfBirth);
    setDisplayedDateOfBirth(*dateOfBirth);
    // Removing the picker from its superview lets selectDateOfBirth's check open it again.
    pickerView->removeFromSuperview();
    navigationItem()->setRightBarButtonItem(helpButton);
    nameCell->setUserInteractionEnabled(true);
}

void NumerologyMainMenuViewController::openLifeCycles() {
    // This checks the stored setting rather than dateOfBirth; doneAction keeps the two equal.
    if (!UserDefaults::getUserDateOfBirth()) {
        popUpAlertMessage(
            "Date of Birth Required",
            "Numerology's Life Cycles are based on your date of birth. Please enter your date of "
            "birth in personal details at the top of the screen.");
        return;
    }
    performSegue(lifeCyclesSegue);
}

void NumerologyMainMenuViewController::openNameAnalysis() {
    if (!storedFullName()) {
        popUpAlertMessage(
            "Name required",
            "Numerology name analysis requires you to enter your full name given to you at birth. You "
            "can try your name as it is today to compare.");
        return;
    }
    performSegue(nameSegue);
}

void NumerologyMainMenuViewController::openEssence() {
    // Essence needs both details, so a missing name or a missing date shows the single combined
    // alert.
    if (!storedFullName() || !UserDefaults::getUserDateOfBirth()) {
        popUpAlertMessage(
            "Name & Date of Birth required",
            "Numerology Essence is a combination of both your date of birth and name. Please enter "
            "these details in the cells at the top of the screen.");
        return;
    }
    performSegue(essenceSegue);
}
