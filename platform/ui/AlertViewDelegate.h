#pragma once

namespace ui {

class AlertView;

// Hears which button of an alert or action sheet was chosen and when it went away. Optional
// methods; indexes count the buttons in the order the alert lists them.
class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, long /*buttonIndex*/) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, long /*buttonIndex*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, long /*buttonIndex*/) {}
};

} // namespace ui
