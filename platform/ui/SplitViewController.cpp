/*
 * Holds a master and a detail pane as child controllers: in landscape they stand side by side with
 * the master masterWidth wide; upright, the detail fills the view and the master stays hidden
 * until a button on the detail's bar, or revealMaster, lays it over the detail above a dimming
 * backdrop. Every change of pane goes through install, which moves the child controllers and
 * views, lays them out again and, while the split is visible, runs the appearance transitions and
 * updates the window's orientation. The orientations allowed are those that every screen of both
 * panes allows.
 */
#include "platform/ui/SplitViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// What every screen of a pane allows: each screen of its navigation stack, or the pane itself.
unsigned paneOrientations(const ViewController& pane) {
    // ANDing the bits leaves only the orientations that every screen keeps.
    unsigned mask = pane.supportedInterfaceOrientations();
    if (const auto* navigation = dynamic_cast<const NavigationController*>(&pane))
        for (const auto& screen : navigation->viewControllers())
            mask &= screen->supportedInterfaceOrientations();
    return mask;
}

// The screen at the root of a pane: the one whose bar lies under every other of its stack.
std::shared_ptr<ViewController> paneRoot(const std::shared_ptr<ViewController>& pane) {
    const auto* navigation = dynamic_cast<const NavigationController*>(pane.get());
    if (!navigation)
        return pane;
    // An empty navigation stack has no root, so callers get null.
    return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front();
}

} // namespace

SplitViewController::SplitViewController(std::shared_ptr<ViewController> master,
                                         std::shared_ptr<ViewController> detail) {
    setViewControllers(std::move(master), std::move(detail));
}

std::shared_ptr<SplitViewController>
SplitViewController::presented(const std::shared_ptr<ViewController>& master,
                               std::shared_ptr<ViewController> detail, const std::string& closeTitle) {
    // The master is wrapped in a navigation controller of its own so that its bar can carry the
    // close button; the detail goes in as given.
    auto split = std::make_shared<SplitViewController>(std::make_shared<NavigationController>(master),
                                                       std::move(detail));
    // The button captures only a weak reference, so it does not keep the split alive; once the
    // split is gone, a tap does nothing.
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
    // Panes installed before the view loaded get their views added here; once the view exists,
    // install adds them itself.
    for (auto& c : {master_, detail_})
        if (c)
            container->addSubview(c->view());
}

unsigned SplitViewController::supportedInterfaceOrientations() const {
    unsigned mask = ViewController::supportedInterfaceOrientations();
    for (const auto& pane : {master_, detail_})
        if (pane)
            mask &= paneOrientations(*pane);
    return mask;
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::childrenForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    // Upright, the master counts for appearance only while it is revealed; the detail always
    // counts.
    if (master_ && (isLandscape(Screen::main().orientation()) || masterRevealed_))
        shown.push_back(master_);
    if (detail_)
        shown.push_back(detail_);
    return shown;
}

void SplitViewController::layoutChildren() {
    Rect area = view()->bounds();
    bool sideBySide = isLandscape(Screen::main().orientation());
    // Turning to landscape drops any revealed state, so the master stands beside the detail rather
    // than lying over it.
    if (sideBySide)
        masterRevealed_ = false;
    double detailX = sideBySide ? masterWidth + dividerWidth : 0;
    if (detail_)
        detail_->layoutView({detailX, 0, area.width() - detailX, area.height()});
    if (master_) {
        master_->view()->setHidden(!sideBySide && !masterRevealed_);
        // The master keeps its width upright as well, and stays hidden there unless it is
        // revealed.
        master_->layoutView({0, 0, masterWidth, area.height()});
    }
    placeMasterBackdrop(area);
    placeMasterButton(sideBySide);
}

// Over the detail while the master lies over it: a tap there takes the master away.
void SplitViewController::placeMasterBackdrop(const Rect& area) {
    if (!masterRevealed_) {
        if (masterBackdrop_)
            masterBackdrop_->removeFromSuperview();
        return;
    }
    if (!masterBackdrop_) {
        masterBackdrop_ = std::make_shared<View>();
        masterBackdrop_->setName("masterBackdrop");
        masterBackdrop_->setBackgroundColor(Color::blackColor().withAlpha(0.2));
        std::weak_ptr<ViewController> weak = weak_from_this();
        masterBackdrop_->addGestureRecognizer(
            GestureRecognizer::make(GestureKind::Tap, [weak](GestureRecognizer&) {
                if (auto split = std::static_pointer_cast<SplitViewController>(weak.lock()))
                    split->revealMaster(false);
            }));
    }
    masterBackdrop_->setFrame(area);
    // Adding the backdrop and then raising the master puts the backdrop over the detail but under
    // the master.
    view()->addSubview(masterBackdrop_);
    view()->bringSubviewToFront(*master_->view());
}

void SplitViewController::revealMaster(bool revealed) {
    // Ignores an unchanged state, a missing master and any reveal in landscape, where the master
    // is already on show.
    if (revealed == masterRevealed_ || !master_ || (revealed && isLandscape(Screen::main().orientation())))
        return;
    masterRevealed_ = revealed;
    // Before the view loads only the flag changes, and layoutChildren applies it later.
    if (!isViewLoaded())
        return;
    // A master shown side by side before the interface turned upright has not disappeared since.
    const bool turns = isVisible() && master_->isVisible() != revealed;
    // The transitions wrap the layout only while the split is on show and the master's visibility
    // actually flips.
    if (turns)
        master_->beginAppearanceTransition(revealed, false);
    layoutChildren();
    if (turns)
        master_->endAppearanceTransition();
}

std::shared_ptr<NavigationItem> SplitViewController::detailRootItem() const {
    if (!dynamic_cast<const NavigationController*>(detail_.get()))
        return nullptr; // a pane without a bar of its own has no place for the button
    const auto root = paneRoot(detail_);
    return root ? root->navigationItem() : nullptr;
}

// Upright, the master is out of sight: the detail's bar carries a button titled like the master
// that lays it over the detail and takes it away again. The button takes no place a screen of the
// detail set for itself, and leaves when the panes stand side by side again.
void SplitViewController::placeMasterButton(bool sideBySide) {
    const auto item = sideBySide ? nullptr : detailRootItem();
    // A button left on an earlier item, a different detail root or any item once side by side, is
    // taken off, but only while it is still that item's left button.
    if (auto placed = masterButtonItem_.lock(); placed && placed != item) {
        if (placed->leftBarButtonItem() == masterButton_)
            placed->setLeftBarButtonItem(nullptr);
        masterButtonItem_.reset();
    }
    // A left button that a detail screen set for itself is never replaced.
    if (!item || !master_ || (item->leftBarButtonItem() && item->leftBarButtonItem() != masterButton_))
        return;
    if (!masterButton_) {
        std::weak_ptr<ViewController> weak = weak_from_this();
        masterButton_ =
            std::make_shared<BarButtonItem>("", BarButtonItemStyle::Plain, [weak](BarButtonItem&) {
                if (auto split = std::static_pointer_cast<SplitViewController>(weak.lock()))
                    split->revealMaster(!split->isMasterRevealed());
            });
    }
    const auto root = paneRoot(master_);
    const std::string title = root ? root->navigationItem()->title() : std::string();
    // The title is the master root's title, or "Menu" when that is empty, and is set only when it
    // differs.
    if (masterButton_->title() != (title.empty() ? "Menu" : title))
        masterButton_->setTitle(title.empty() ? "Menu" : title);
    if (item->leftBarButtonItem() != masterButton_)
        item->setLeftBarButtonItem(masterButton_);
    masterButtonItem_ = item;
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
    // Without a loaded view only the slot and the child relation change; loadView adds the views
    // later.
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
    // The transitions begin now and end on a later pass of the main run loop, after which the
    // window's orientation is updated once more with both panes settled.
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
    // A master laid over the old detail is taken away before the new detail goes in.
    revealMaster(false);
    install(detail_, detail);
}

} // namespace ui
