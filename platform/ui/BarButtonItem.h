#pragma once

#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class BarButtonSystemItem {
    None,
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Action,
    Trash,
    Refresh,
    Reply
};
enum class BarButtonItemStyle { Plain, Bordered, Done };

// An item of a toolbar or navigation bar: a title, a picture, a system item or a custom view, with
// one action. Bars show it through a button it makes on demand. Shared; main thread only.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
  public:
    using Action = std::function<void(BarButtonItem& sender)>;

    BarButtonItem(std::string title, BarButtonItemStyle style, Action action);
    BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action);
    BarButtonItem(BarButtonSystemItem item, Action action);
    explicit BarButtonItem(std::shared_ptr<View> customView);
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    BarButtonSystemItem systemItem() const { return systemItem_; }
    BarButtonItemStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    void setAction(Action action) { action_ = std::move(action); }
    // The colour the item's title is drawn in; the bar's tint unless set.
    void setTintColor(const Color& color);
    const std::shared_ptr<View>& customView() const { return customView_; }

    bool isSpace() const {
        return systemItem_ == BarButtonSystemItem::FlexibleSpace ||
               systemItem_ == BarButtonSystemItem::FixedSpace;
    }
    // The view a bar places for this item (the custom view, or a button made once); none for spaces.
    std::shared_ptr<View> view();
    // Width the item takes in a bar.
    double preferredWidth();
    // Runs the action, as a tap on the item does.
    void trigger();

  private:
    void refreshButton();

    std::string title_;
    std::shared_ptr<Image> image_;
    BarButtonSystemItem systemItem_ = BarButtonSystemItem::None;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    Action action_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Button> button_;
    std::optional<Color> tint_;
    bool enabled_ = true;
    int tag_ = 0;
    double width_ = 0;
};

} // namespace ui
