/*
 * Shows a spread's question and notes in two read-only boxes, each under a bold heading. Tapping a
 * box records in function which text to edit, then segues to the editor, which receives the spread
 * and that choice. The texts are reloaded on every appearance, with a placeholder shown for an
 * empty one.
 */
#include "spreads/screens/SpreadNotesViewController.h"

#include "platform/foundation/Analytics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadEditNotesViewController.h"

void SpreadNotesViewController::viewDidLoad() {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    setTitle("Notes");
    ui::View& root = *view();
    const double width = root.bounds().width();
    // The boxes fit in 44 points less than the view's height.
    const double height = root.bounds().height() - 44;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The box stays non-editable, so a tap reaches its recognizer instead of starting to edit;
    // interaction must be on for that recognizer to fire.
    const auto makeBox = [&](const char* name, const char* heading, double y, double boxHeight, int tag) {
        auto label = std::make_shared<ui::Label>(ui::Rect{20, y, width - 40, 22}, heading);
        label->setFont(ui::Font::boldSystem(15));
        label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        root.addSubview(label);
        auto box = std::make_shared<ui::TextView>(ui::Rect{20, y + 26, width - 40, boxHeight});
        box->setName(name);
        box->setEditable(false);
        box->setFont(ui::Font::system(16));
        box->layer().cornerRadius = 8;
        box->layer().borderWidth = 1;
        box->layer().borderColor = ui::Color::lightGrayColor();
        box->setTag(tag);
        box->setUserInteractionEnabled(true);
        box->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        box->addGestureRecognizer(
            ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak, tag](ui::GestureRecognizer&) {
                if (auto self = std::dynamic_pointer_cast<SpreadNotesViewController>(weak.lock())) {
                    self->boxTapped(tag);
                }
            }));
        root.addSubview(box);
        return box;
    };
    const double questionHeight = 90;
    questionBox = makeBox("questionBox", "Question", 12, questionHeight, 1);
    // Worked through for a 768-point view: height is 724, and the question box spans 38 to 128.
    // The notes heading sits at 140, and its box starts at 166 with 724 - 90 - 100 = 534 points,
    // ending at 700.
    notesBox = makeBox("notesBox", "My Notes", 12 + questionHeight + 38, height - questionHeight - 100, 2);
    foundation::Analytics::shared().screen("Notes/Question");
}

void SpreadNotesViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    const std::string question = userSpread ? userSpread->question : std::string();
    const std::string notes = userSpread ? userSpread->notes : std::string();
    // An empty text shows the placeholder, which is for display only and is not written back to
    // the spread.
    questionBox->setText(question.empty() ? questionPlaceholder : question);
    notesBox->setText(notes.empty() ? notesPlaceholder : notes);
}

unsigned SpreadNotesViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

void SpreadNotesViewController::boxTapped(int tag) {
    // Any other tag returns before function changes.
    if (tag != 1 && tag != 2) {
        return;
    }
    function = tag == 1 ? 0 : 1;
    performSegue("editNotesQuestion");
}

void SpreadNotesViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&) {
    if (auto editor =
            std::dynamic_pointer_cast<SpreadEditNotesViewController>(segue.destinationViewController())) {
        editor->setUserSpread(userSpread);
        // The editor gets whichever box was tapped last.
        editor->setFunction(function);
    }
}
