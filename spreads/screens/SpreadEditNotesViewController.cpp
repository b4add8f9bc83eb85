/*
 * Implements the question or notes editor. viewDidLoad puts Save in place of Back, fills a text
 * view from the field chosen by `function`, and registers writeText with OpenEditors;
 * saveButtonSelected writes the text and pops.
 */
#include "spreads/screens/SpreadEditNotesViewController.h"

#include "app/OpenEditors.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/DrawingScreens.h"

void SpreadEditNotesViewController::viewDidLoad() {
    // The Save action holds the controller weakly and casts it back, so the button, which the
    // controller keeps, does not keep the controller alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    saveButton =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Save, [weak](ui::BarButtonItem&) {
            if (auto self = std::dynamic_pointer_cast<SpreadEditNotesViewController>(weak.lock())) {
                self->saveButtonSelected();
            }
        });
    navigationItem()->setLeftBarButtonItem(saveButton);
    navigationItem()->setHidesBackButton(true);
    ui::View& root = *view();
    textBox = std::make_shared<ui::TextView>(ui::Rect{10, 10, root.bounds().width() - 20, 200});
    textBox->setName("textBox");
    textBox->setFont(ui::Font::system(17));
    textBox->layer().cornerRadius = 8;
    textBox->layer().borderWidth = 1;
    textBox->layer().borderColor = ui::Color::lightGrayColor();
    textBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    textBox->traits().keyboardAppearance = ui::KeyboardAppearance::Dark;
    root.addSubview(textBox);
    // Function 0 picks the question; without a spread the text starts empty.
    const bool question = function == 0;
    textBox->setText(userSpread ? (question ? userSpread->question : userSpread->notes) : std::string());
    setTitle(question ? "Question" : "My Notes");
    foundation::Analytics::shared().screen(question ? "Edit Question" : "Edit Notes");
    // The registration is held in `appLeaving` for as long as this screen lives, and calls
    // writeText on this controller.
    appLeaving = OpenEditors::onSaveRequest(*this, &SpreadEditNotesViewController::writeText);
}

void SpreadEditNotesViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    textBox->becomeFirstResponder();
}

unsigned SpreadEditNotesViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

void SpreadEditNotesViewController::saveButtonSelected() {
    textBox->resignFirstResponder();
    // The text is written before the pop, while `textBox` still holds it.
    writeText();
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void SpreadEditNotesViewController::writeText() {
    // Without a spread nothing is written, but Save still closes the editor.
    if (!userSpread) {
        return;
    }
    // Only 1 writes the notes; every other value writes the question.
    if (function == 1) {
        userSpread->updateNotes(textBox->text());
    } else {
        userSpread->updateQuestion(textBox->text());
    }
}
