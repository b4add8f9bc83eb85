/*
 * Encodes a gradient as the base view's fields plus its colours and, only when they pair one to
 * one with the colours, its stop locations.
 */
#include "platform/ui/GradientView.h"

#include "platform/ui/ViewEncoder.h"

namespace ui {

GradientView::GradientView(Rect frame) : View(frame) {}

void GradientView::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("gradient");
    foundation::Json colors = foundation::Json::array();
    for (const auto& c : colors_)
        colors.push_back(e.color(c));
    foundation::Json gradient{{"colors", colors}};
    // Locations whose count differs from the colours are left out; two empty lists still send an
    // empty locations list.
    if (locations_.size() == colors_.size())
        gradient["locations"] = locations_;
    e.set("gradient", gradient);
}

} // namespace ui
