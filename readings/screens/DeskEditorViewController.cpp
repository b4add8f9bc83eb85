/*
 * Gives the reader's text editors their shared behaviour. editorForStatus picks the subclass that
 * suits a reading's status. viewDidLoad fills the view with a text view that starts with the
 * subclass's initialText; on iPhone it also adds a white backing, Cancel and Save or Send buttons,
 * and a keyboard observer. Each appearance registers saving for when the app leaves. Each
 * disappearance saves on iPad and drops both observer tokens.
 */
#include "readings/screens/DeskEditorViewController.h"

#include "app/OpenEditors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "readings/ClientAssignment.h"
#include "readings/screens/AdditionalEntryViewController.h"
#include "readings/screens/InterpretationEntryViewController.h"

namespace {

using ui::isPad;

} // namespace

// Status 1 or 3 gives the interpretation editor and 5 the additional entry editor; status 2, for
// example, returns null. The reading must not be null, because its status is read directly.
std::shared_ptr<DeskEditorViewController>
DeskEditorViewController::editorForStatus(const std::shared_ptr<ClientAssignment>& assignment) {
    std::shared_ptr<DeskEditorViewController> editor;
    if (assignment->status == 1 || assignment->status == 3) {
        editor = std::make_shared<InterpretationEntryViewController>();
    } else if (assignment->status == 5) {
        editor = std::make_shared<AdditionalEntryViewController>();
    }
    if (editor) {
        editor->assignment = assignment;
    }
    return editor;
}

void DeskEditorViewController::viewDidLoad() {
    ui::View& root = *view();
    // The text fills the editor: the screen below the bar on iPhone, the 1024 x 320 pop-over on iPad.
    const ui::Rect frame = root.bounds();
    if (!isPad()) {
        // The text view is transparent, so on iPhone this white view behind it gives the page its
        // background.
        auto paper = std::make_shared<ui::View>(frame);
        paper->setBackgroundColor(ui::Color::whiteColor());
        paper->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        root.addSubview(paper);
        std::weak_ptr<DeskEditorViewController> weak =
            std::static_pointer_cast<DeskEditorViewController>(shared_from_this());
        const auto action = [weak](void (DeskEditorViewController::*method)()) {
            return [weak, method](ui::BarButtonItem&) {
                if (auto editor = weak.lock()) {
                    ((*editor).*method)();
                }
            };
        };
        navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Cancel, action(&DeskEditorViewController::cancelButton)));
        // The subclass's rightAction chooses the button: Save runs saveButton, and Send runs the
        // subclass's sendButton.
        navigationItem()->setRightBarButtonItem(
            rightAction() == Action::Save
                ? std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Save,
                                                      action(&DeskEditorViewController::saveButton))
                : std::make_shared<ui::BarButtonItem>("Send", ui::BarButtonItemStyle::Plain,
                                                      action(&DeskEditorViewController::sendButton)));
        // The token is kept so that viewWillDisappear can stop the observation. On iPad no
        // keyboard observer is ever made.
        keyboardShown = ui::Keyboard::addObserver(ui::Keyboard::didShowNotification,
                                                  [weak](const ui::Keyboard::Frames& keyboard) {
                                                      if (auto editor = weak.lock()) {
                                                          editor->keyboardWasShown(keyboard);
                                                      }
                                                  });
    }
    textInputWindow = std::make_shared<ui::TextView>(frame);
    textInputWindow->setName("textInputWindow");
    textInputWindow->setBackgroundColor(ui::Color::clearColor());
    textInputWindow->setFont(ui::Font::system(17));
    textInputWindow->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    textInputWindow->setText(initialText());
    root.addSubview(textInputWindow);
}

// The text takes the keyboard once it is on screen: a view outside the window cannot take it.
void DeskEditorViewController::viewDidAppear(bool) {
    textInputWindow->becomeFirstResponder();
}

void DeskEditorViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The registration is renewed on each appearance and dropped on disappearance, so only an
    // editor on screen is saved when the app leaves.
    appLeaving = OpenEditors::onSaveRequest(*this, &DeskEditorViewController::saveOnLeaving);
}

void DeskEditorViewController::viewWillDisappear(bool) {
    // Saving comes before the tokens are dropped. On iPhone saveOnLeaving does nothing, so there
    // only the Save button keeps the text.
    saveOnLeaving();
    keyboardShown.reset();
    appLeaving.reset();
}

void DeskEditorViewController::saveOnLeaving() {
    if (isPad()) {
        performSaveIfNecessary();
    }
}

void DeskEditorViewController::keyboardWasShown(const ui::Keyboard::Frames& keyboard) {
    ui::Rect frame = textInputWindow->frame();
    // The width and origin stay the same and only the height shrinks. A 568-point view with a
    // 216-point keyboard leaves 352 points for the text.
    frame.size.height = view()->bounds().height() - ui::Keyboard::height(keyboard);
    textInputWindow->setFrame(frame);
}

std::string DeskEditorViewController::text() const {
    // Before viewDidLoad there is no text view, so the text is empty.
    return textInputWindow ? textInputWindow->text() : std::string();
}

void DeskEditorViewController::saveButton() {
    performSaveIfNecessary();
    pop();
}

void DeskEditorViewController::cancelButton() {
    pop();
}

// This does nothing when the editor has no navigation controller.
void DeskEditorViewController::pop() {
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void DeskEditorViewController::handOverToSend(const char* notification) {
    // Carried apart from the interpretation draft, which it must never replace.
    assignment->outgoingMessage = text();
    foundation::NotificationCenter::defaultCenter().post(notification);
    pop();
}
