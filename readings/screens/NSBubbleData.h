#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

// Which side of the conversation a bubble belongs to: the user's own (right) or the other party's (left).
enum BubbleSide { BubbleSideMine = 0, BubbleSideSomeone = 1 };

// The space between a bubble's edge and its content: top, left, bottom, right.
struct BubbleInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// One message of a chat bubble table: its date, its side, the view drawn inside the bubble (whose
// frame size is the content's size) with the insets around it, and the avatar beside it. A plain
// shared object; main thread only.
class NSBubbleData final {
  public:
    // A bubble holding a text measured in `width` points with the system font at `fontSize`.
    static std::shared_ptr<NSBubbleData> dataWithText(const std::string& text, foundation::Date date,
                                                      BubbleSide type, double width = textWidth,
                                                      double fontSize = systemFontSize);
    // A bubble holding a picture, scaled down (aspect kept) to at most 220 points wide.
    static std::shared_ptr<NSBubbleData> dataWithImage(const std::shared_ptr<ui::Image>& image,
                                                       foundation::Date date, BubbleSide type);
    // A bubble holding any view.
    static std::shared_ptr<NSBubbleData> dataWithView(std::shared_ptr<ui::View> view, foundation::Date date,
                                                      BubbleSide type, BubbleInsets insets);

    // The bubble's background, drawn with rounded corners by the page in place of a stretched picture.
    static ui::Color bubbleColour(BubbleSide side);

    static constexpr double textWidth = 220;
    static constexpr double pictureWidth = 220;
    static constexpr double systemFontSize = 17;

    foundation::Date date() const { return date_; }
    BubbleSide type() const { return type_; }
    const std::shared_ptr<ui::View>& view() const { return view_; }
    BubbleInsets insets() const { return insets_; }

    std::shared_ptr<ui::Image> avatar;
    // Where to load the avatar from; when set it wins over `avatar`, which shows until it loads.
    std::optional<std::string> avatarURL;

  private:
    NSBubbleData(std::shared_ptr<ui::View> view, foundation::Date date, BubbleSide type, BubbleInsets insets);

    foundation::Date date_;
    BubbleSide type_;
    std::shared_ptr<ui::View> view_;
    BubbleInsets insets_;
};
