#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// A message in front of everything with a title, a text, optional text inputs and buttons; the
// cancel button (if any) is index 0 and the others follow. Choosing a button tells the delegate
// (clicked, will dismiss, then did dismiss once it has gone). Shown on the application's window.
// Shared; main thread only.
class AlertView : public View {
  public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }

    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return cancelIndex_; }
    long firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text inputs of the input styles (0: text or login, 1: password); none otherwise.
    std::shared_ptr<TextField> textFieldAtIndex(std::size_t index) const;

    // A custom alert: the panel made taller than its text and buttons need (the buttons stay at
    // its bottom) and a content view over the whole panel, behind the text and buttons, holding the
    // caller's views (a picture) in panel points. The width stays the alert's own.
    double alertWidth() const;
    void setAlertHeight(double height);
    // Made on first use; plain alerts have none.
    std::shared_ptr<View> contentView();

    // Puts the alert in front on the application's window.
    virtual void show();
    bool isVisible() const { return visible_; }
    // Dismisses in code: will and did dismiss are told, "clicked" is not.
    void dismissWithClickedButtonIndex(long index, bool animated);
    // What a tap on a button does.
    void pressButton(long index);
    // When set, a pressed button goes here instead of dismissing the alert (alert controllers).
    std::function<void(long index)> onButtonPressed;

    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;

  protected:
    // Action sheets list the buttons in another order and sit at the bottom.
    AlertView(std::string title, std::weak_ptr<AlertViewDelegate> delegate);
    void setButtons(std::vector<std::string> titles, long cancelIndex, long destructiveIndex);
    const std::shared_ptr<View>& panel() const { return panel_; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    void layoutAlertPanel();
    void layoutSheetPanel();
    // Centres the panel of the given height and, where the screen is lower than that, scales it
    // down whole rather than cutting off its buttons.
    void placePanel(double width, double height);
    long destructiveIndex_ = -1;

  private:
    void build();
    void rebuildButtons();

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    long cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::shared_ptr<View> panel_;
    std::shared_ptr<View> contentView_;
    double alertHeight_ = 0;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool visible_ = false;
};

} // namespace ui
