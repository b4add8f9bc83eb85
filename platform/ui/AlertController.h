#pragma once

#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class AlertControllerStyle { Alert, ActionSheet };
enum class AlertActionStyle { Default, Cancel, Destructive };

// One button of an alert controller with the handler it runs after the alert has gone.
struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void()> handler;
};

// An alert or action sheet presented like any controller (over the full screen): each action is a
// button; choosing one dismisses the controller and then runs the action's handler.
// Shared; main thread only.
class AlertController : public ViewController {
  public:
    AlertController(std::string title, std::string message, AlertControllerStyle style);

    AlertControllerStyle preferredStyle() const { return style_; }
    const std::string& message() const { return message_; }
    void addAction(AlertAction action);
    const std::vector<AlertAction>& actions() const { return actions_; }
    // Alerts only: adds a text input, configured by `configure` once the view exists.
    void addTextField(std::function<void(TextField&)> configure);
    std::vector<std::shared_ptr<TextField>> textFields();

    void loadView() override;
    // The action at index `i` of the panel, as a tap chooses it.
    void chooseAction(std::size_t index);

  private:
    std::string message_;
    AlertControllerStyle style_;
    std::vector<AlertAction> actions_;
    std::vector<std::function<void(TextField&)>> textFieldSetups_;
    std::vector<std::size_t> buttonOrder_;
};

} // namespace ui
