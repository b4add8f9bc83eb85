#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>
#include <string>

namespace ui {

enum class ButtonType { Custom, System };
enum class ControlState { Normal, Highlighted, Selected, Disabled };

// A tappable control with a title, an image and a background image per state (a state without
// its own value uses the normal one). System buttons draw their title in the tint colour.
// Main thread only.
class Button : public Control {
  public:
    explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> make(ButtonType type, Rect frame = {});

    ButtonType buttonType() const { return type_; }

    std::string title(ControlState state = ControlState::Normal) const;
    void setTitle(std::string title, ControlState state = ControlState::Normal);
    Color titleColor(ControlState state = ControlState::Normal) const;
    void setTitleColor(const Color& color, ControlState state = ControlState::Normal);
    std::shared_ptr<Image> image(ControlState state = ControlState::Normal) const;
    void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    std::shared_ptr<Image> backgroundImage(ControlState state = ControlState::Normal) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& tintColor() const { return tint_; }
    void setTintColor(const Color& color) { tint_ = color; }

    // The state the button shows now.
    ControlState currentState() const;
    std::string currentTitle() const { return title(currentState()); }

    Size sizeThatFits(Size size) const override;
    void encode(ViewEncoder& encoder) const override;

  private:
    template <typename T>
    static T lookup(const std::map<ControlState, T>& values, ControlState state, T fallback);

    ButtonType type_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color> titleColors_;
    std::map<ControlState, std::shared_ptr<Image>> images_;
    std::map<ControlState, std::shared_ptr<Image>> backgrounds_;
    Font font_ = Font::system(15);
    Color tint_ = Color::systemTint();
};

} // namespace ui
