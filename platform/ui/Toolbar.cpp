/*
 * Lays bar button items out in a row: setItems swaps the item views in as subviews and lays out at
 * once, and layoutSubviews gives fixed items their preferred width plus an 8-point gap and splits
 * the rest equally among flexible spaces.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/ViewEncoder.h"

namespace ui {

Toolbar::Toolbar(Rect frame) : View(frame) {
    setBackgroundColor(Color::rgb(0.97, 0.97, 0.97, 0.96));
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    // Old views are detached before the new list is stored; views in both lists are re-added.
    for (auto& item : items_)
        if (auto view = item->view())
            view->removeFromSuperview();
    items_ = std::move(items);
    for (auto& item : items_)
        if (auto view = item->view())
            addSubview(view);
    setNeedsLayout();
    layoutIfNeeded();
}

void Toolbar::layoutSubviews() {
    constexpr double margin = 8;
    double fixed = 0;
    int flexible = 0;
    for (auto& item : items_) {
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace)
            ++flexible;
        else
            fixed += item->preferredWidth() + margin;
    }
    // Example: a 320-point bar with two 44-point items and one flexible space gives spare = 320 -
    // 8 - 104 = 208, placing the second item at 268, 8 points from the right edge.
    double spare = std::max(0.0, bounds().width() - margin - fixed);
    double x = margin;
    for (auto& item : items_) {
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            x += spare / flexible;
            continue;
        }
        double width = item->preferredWidth();
        if (auto view = item->view()) {
            // Custom views keep their own height, clamped to at least 30 and at most the bar's;
            // others take the full bar height; both are centred vertically.
            double height = std::min(bounds().height(), std::max(30.0, view->bounds().height()));
            if (!item->customView())
                height = bounds().height();
            view->setFrame({x, (bounds().height() - height) / 2, width, height});
        }
        x += width + margin;
    }
}

void Toolbar::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("toolbar");
}

} // namespace ui
