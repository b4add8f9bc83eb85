/*
 * Wraps an AlertView or ActionSheet in a view controller built from a list of actions and
 * text-field setups. Actions and setups are only gathered until loadView. loadView sorts the
 * actions into the cancel, destructive and other buttons that the view's constructor takes, and
 * records in buttonOrder_ which action each button index stands for. A tap reaches chooseAction
 * through the view's onButtonPressed; chooseAction maps the button index back to its action,
 * dismisses the controller and runs the handler once dismissal completes. textFields reads the
 * inputs back from the loaded view.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/ActionSheet.h"

namespace ui {

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    setTitle(std::move(title));
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

void AlertController::addAction(AlertAction action) {
    actions_.push_back(std::move(action));
}

void AlertController::addTextField(std::function<void(TextField&)> configure) {
    // A null configure is replaced by a no-op so loadView can call every setup without checking;
    // it still counts towards the number of fields.
    textFieldSetups_.push_back(configure ? std::move(configure) : [](TextField&) {});
}

std::vector<std::shared_ptr<TextField>> AlertController::textFields() {
    auto alert = std::dynamic_pointer_cast<AlertView>(view());
    std::vector<std::shared_ptr<TextField>> fields;
    // Stops at the first missing field, so an unloaded view or an alert without an input style
    // gives an empty list.
    for (std::size_t i = 0; alert && alert->textFieldAtIndex(i); ++i)
        fields.push_back(alert->textFieldAtIndex(i));
    return fields;
}

// Alerts list the cancel action first (as the alert view orders its buttons); sheets last.
void AlertController::loadView() {
    std::vector<std::string> others;
    std::string cancel, destructive;
    buttonOrder_.clear();
    std::optional<std::size_t> cancelAction, destructiveAction;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Only the first Cancel action becomes the cancel button. Later Cancel actions, and for
        // alerts every Destructive action, join the others in the order they were added.
        if (actions_[i].style == AlertActionStyle::Cancel && !cancelAction)
            cancelAction = i;
        else if (style_ == AlertControllerStyle::ActionSheet &&
                 actions_[i].style == AlertActionStyle::Destructive && !destructiveAction)
            destructiveAction = i;
        else
            others.push_back(actions_[i].title);
    }
    // Comparing an index with an empty optional is always unequal, so with no cancel or
    // destructive action every index is kept here.
    std::vector<std::size_t> otherIndexes;
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (i != cancelAction && i != destructiveAction)
            otherIndexes.push_back(i);
    std::shared_ptr<AlertView> alert;
    if (style_ == AlertControllerStyle::ActionSheet) {
        alert = std::make_shared<ActionSheet>(
            title(), std::weak_ptr<AlertViewDelegate>(), cancelAction ? actions_[*cancelAction].title : "",
            destructiveAction ? actions_[*destructiveAction].title : "", others);
        // For sheets buttonOrder_ runs destructive, others, cancel: actions [Cancel, A,
        // Destructive] give [2, 1, 0].
        if (destructiveAction)
            buttonOrder_.push_back(*destructiveAction);
        buttonOrder_.insert(buttonOrder_.end(), otherIndexes.begin(), otherIndexes.end());
        if (cancelAction)
            buttonOrder_.push_back(*cancelAction);
    } else {
        alert = std::make_shared<AlertView>(title(), message_, std::weak_ptr<AlertViewDelegate>(),
                                            cancelAction ? actions_[*cancelAction].title : "", others);
        // For alerts the cancel button is index 0 when present: actions [A, Cancel, B] give [1, 0,
        // 2].
        if (cancelAction)
            buttonOrder_.push_back(*cancelAction);
        buttonOrder_.insert(buttonOrder_.end(), otherIndexes.begin(), otherIndexes.end());
        if (!textFieldSetups_.empty()) {
            // Two or more setups ask for the login-and-password style, so at most two fields exist
            // and the loop below stops there without running further setups.
            alert->setAlertViewStyle(textFieldSetups_.size() > 1 ? AlertViewStyle::LoginAndPasswordInput
                                                                 : AlertViewStyle::PlainTextInput);
            for (std::size_t i = 0; i < textFieldSetups_.size() && alert->textFieldAtIndex(i); ++i) {
                // Clears the style's secure entry and placeholders so each field starts plain and
                // only the caller's setup shapes it.
                alert->textFieldAtIndex(i)->setSecureTextEntry(false);
                alert->textFieldAtIndex(i)->setPlaceholder("");
                textFieldSetups_[i](*alert->textFieldAtIndex(i));
            }
        }
    }
    // With this set, the view leaves dismissal and handlers to the controller instead of its
    // delegate.
    alert->onButtonPressed = [this](long index) { chooseAction(static_cast<std::size_t>(index)); };
    setView(alert);
}

void AlertController::chooseAction(std::size_t index) {
    // Ignores indexes that have no entry in buttonOrder_.
    if (index >= buttonOrder_.size())
        return;
    auto handler = actions_[buttonOrder_[index]].handler;
    // The controller stays held until the dismissal completion runs; the handler is copied so it
    // runs after the alert has gone.
    auto self = shared_from_this();
    dismissViewController(true, [self, handler] {
        if (handler)
            handler();
    });
}

} // namespace ui
