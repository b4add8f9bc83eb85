#include "platform/ui/PaneHeading.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/ViewController.h"

namespace ui {

double PaneHeading::add(View& pane, const std::string& title, const std::string& hint) {
    const double width = pane.bounds().width();
    auto bar = std::make_shared<NavigationBar>(Rect{0, 0, width, barHeight});
    bar->setName("paneTitleBar");
    bar->setAutoresizingMask(AutoresizingFlexibleWidth);
    bar->showItems(std::make_shared<NavigationItem>(title), nullptr);
    pane.addSubview(bar);

    constexpr double margin = 14;
    auto line = std::make_shared<Label>();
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
