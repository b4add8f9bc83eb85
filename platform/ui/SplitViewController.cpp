#include "platform/ui/SplitViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

SplitViewController::SplitViewController(std::shared_ptr<ViewController> master,
                                         std::shared_ptr<ViewController> detail) {
    setViewControllers(std::move(master), std::move(detail));
}

std::shared_ptr<SplitViewController>
SplitViewController::presented(const std::shared_ptr<ViewController>& master,
                               std::shared_ptr<ViewController> detail, const std::string& closeTitle) {
    auto split = std::make_shared<SplitViewController>(std::make_shared<NavigationController>(master),
                                                       std::move(detail));
    std::weak_ptr<ViewController> weakSplit = split;
    master->navigationItem()->setLeftBarButtonItem(
        std::make_shared<BarButtonItem>(closeTitle, BarButtonItemStyle::Plain, [weakSplit](BarButtonItem&) {
            if (auto shown = weakSplit.lock())
                shown->dismissViewController(true);
        }));
    return split;
}

void SplitViewController::loadView() {
    auto container = std::make_shared<View>(loadingBounds());
    container->setBackgroundColor(Color::rgb(0.75, 0.75, 0.78));
    setView(container);
    for (auto& c : {master_, detail_})
        if (c)
            container->addSubview(c->view());
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::childrenForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    if (master_ && isLandscape(Screen::main().orientation()))
        shown.push_back(master_);
    if (detail_)
        shown.push_back(detail_);
    return shown;
}

void SplitViewController::layoutChildren() {
    Rect area = view()->bounds();
    bool sideBySide = isLandscape(Screen::main().orientation());
    double detailX = sideBySide ? masterWidth + dividerWidth : 0;
    if (master_) {
        master_->view()->setHidden(!sideBySide);
        master_->layoutView({0, 0, masterWidth, area.height()});
    }
    if (detail_)
        detail_->layoutView({detailX, 0, area.width() - detailX, area.height()});
}

void SplitViewController::install(std::shared_ptr<ViewController>& slot,
                                  const std::shared_ptr<ViewController>& controller) {
    auto old = slot;
    if (old == controller)
        return;
    if (old)
        old->removeFromParentViewController();
    slot = controller;
    if (controller)
        addChildViewController(controller);
    if (!isViewLoaded())
        return;
    if (old)
        old->view()->removeFromSuperview();
    if (controller)
        view()->addSubview(controller->view());
    layoutChildren();
    if (!isVisible())
        return;
    auto window = hostWindow();
    if (old)
        old->beginAppearanceTransition(false, false);
    if (window)
        window->updateOrientation();
    if (controller)
        controller->beginAppearanceTransition(true, false);
    foundation::RunLoop::main().post([old, controller, window] {
        if (old)
            old->endAppearanceTransition();
        if (controller)
            controller->endAppearanceTransition();
        if (window)
            window->updateOrientation();
    });
}

void SplitViewController::setViewControllers(std::shared_ptr<ViewController> master,
                                             std::shared_ptr<ViewController> detail) {
    install(master_, master);
    install(detail_, detail);
}

void SplitViewController::showDetailViewController(const std::shared_ptr<ViewController>& detail) {
    install(detail_, detail);
}

} // namespace ui
