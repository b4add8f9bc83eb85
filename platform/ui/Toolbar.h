#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

// A bar of items laid out left to right; flexible spaces share what is left. Main thread only.
class Toolbar : public View {
  public:
    explicit Toolbar(Rect frame = {});

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    const Color& tintColor() const { return tint_; }
    void setTintColor(const Color& color) { tint_ = color; }

    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;

  private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    Color tint_ = Color::systemTint();
};

} // namespace ui
