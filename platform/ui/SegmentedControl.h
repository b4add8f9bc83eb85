#pragma once

#include "platform/ui/Control.h"

#include <string>
#include <vector>

namespace ui {

// A row of segments of which one (or none: -1) is selected. Choosing another segment sends
// ValueChanged. Main thread only.
class SegmentedControl : public Control {
  public:
    static constexpr int noSegment = -1;

    explicit SegmentedControl(std::vector<std::string> titles = {}, Rect frame = {});

    std::size_t numberOfSegments() const { return titles_.size(); }
    std::string titleForSegment(std::size_t index) const;
    void setTitle(std::string title, std::size_t index);
    void insertSegment(std::string title, std::size_t index);
    void removeAllSegments();
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    const Color& tintColor() const { return tint_; }
    void setTintColor(const Color& color) { tint_ = color; }

    // The user chooses a segment (by index, or by the tapped point).
    void selectByUser(int index);
    bool handleTap(Point local) override;
    void encode(ViewEncoder& encoder) const override;

  private:
    std::vector<std::string> titles_;
    int selected_ = noSegment;
    Color tint_ = Color::systemTint();
};

} // namespace ui
