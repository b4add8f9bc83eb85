#include "platform/ui/PaneHeading.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

// A hint whose height follows its width: a pane is often made at one width and shown at another
// (the detail pane of a split view, an iPad turned), and a height fixed for the first would cut the
// hint's last line at the second.
class HintLabel final : public Label {
  public:
    void layoutSubviews() override {
        const double height = sizeThatFits({bounds().width(), 0}).height;
        if (height != bounds().height())
            setFrame({frame().x(), frame().y(), frame().width(), height});
    }
};

} // namespace

double PaneHeading::add(View& pane, const std::string& title, const std::string& hint) {
    const double width = pane.bounds().width();
    auto bar = std::make_shared<NavigationBar>(Rect{0, 0, width, barHeight});
    bar->setName("paneTitleBar");
    bar->setAutoresizingMask(AutoresizingFlexibleWidth);
    bar->showItems(std::make_shared<NavigationItem>(title), nullptr);
    pane.addSubview(bar);

    constexpr double margin = 14;
    auto line = std::make_shared<HintLabel>();
    line->setName("paneHint");
    line->setText(hint);
    line->setNumberOfLines(0);
    line->setFont(Font::system(15));
    line->setTextColor(Color::white(0.4));
    const double height = line->sizeThatFits({width - 2 * margin, 0}).height;
    line->setFrame({margin, barHeight + 10, width - 2 * margin, height});
    line->setAutoresizingMask(AutoresizingFlexibleWidth);
    pane.addSubview(line);
    return line->frame().maxY() + 10;
}

namespace {

// A split view shows its two panes side by side only while the tablet is held sideways; its
// placeholder pane keeps it so, as the screens it stands in for do, or the interface would turn
// upright and hide the list beside it with no way back to it.
class SidewaysPane final : public ViewController {
  public:
    unsigned supportedInterfaceOrientations() const override { return OrientationMaskLandscape; }
};

} // namespace

std::shared_ptr<ViewController> PaneHeading::hintPane(const std::string& title, const std::string& hint) {
    auto pane = std::make_shared<SidewaysPane>();
    pane->setTitle(title);
    add(*pane->view(), title, hint);
    return pane;
}

} // namespace ui
