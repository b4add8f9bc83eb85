/*
 * Keeps a stack of child controllers whose top view sits under a 44-point bar. Setting, pushing
 * and popping all go through replaceStack. It relinks parents, swaps the top view under the bar,
 * refreshes the bar's items and lays out. Only when the controller is visible and the top actually
 * changed does it begin appearance transitions, ending them on a later turn of the main run loop.
 * Before the view loads, only the stack and parent links change, and loadView builds the view
 * hierarchy from them afterwards.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double barHeight = 44;
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root)
        replaceStack({std::move(root)}, false);
}

void NavigationController::loadView() {
    auto container = std::make_shared<View>(loadingBounds());
    container->setBackgroundColor(Color::whiteColor());
    container->setClipsToBounds(true);
    setView(container);
    bar_->onBack = [this] { popViewController(true); };
    container->addSubview(bar_);
    // Inserted below the bar so the bar always draws over the content.
    if (auto top = topViewController())
        container->insertSubviewBelow(top->view(), *bar_);
    refreshBar();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    if (stack_.empty())
        return {};
    return {stack_.back()};
}

void NavigationController::layoutChildren() {
    auto top = topViewController();
    Rect area = view()->bounds();
    // A visible status bar sits over the top 20 points; the bar goes below it.
    auto* app = Application::current();
    // The status-bar offset applies only when this view starts at the window's top edge. For
    // example, at y 0 the bar sits at 20 and content starts at 64; with the bar hidden, content
    // starts at 0, under the status bar.
    double statusBar = app && app->isStatusBarVisible() && view()->windowRect().y() < 1 ? 20 : 0;
    bar_->setHidden(barHidden_);
    bar_->setFrame({0, statusBar, area.width(), barHeight});
    bar_->layoutIfNeeded();
    if (!top)
        return;
    double y = barHidden_ ? 0 : statusBar + barHeight;
    top->layoutView({0, y, area.width(), area.height() - y});
}

void NavigationController::refreshBar() {
    auto top = topViewController();
    std::shared_ptr<NavigationItem> below =
        stack_.size() > 1 ? stack_[stack_.size() - 2]->navigationItem() : nullptr;
    bar_->showItems(top ? top->navigationItem() : nullptr, below);
}

void NavigationController::replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
    auto oldTop = topViewController();
    // Controllers missing from the new stack are unparented first; ones already parented here are
    // not added again.
    for (auto& c : stack_)
        if (std::find(stack.begin(), stack.end(), c) == stack.end())
            c->removeFromParentViewController();
    stack_ = std::move(stack);
    for (auto& c : stack_)
        if (c->parentViewController().get() != this)
            addChildViewController(c);
    auto newTop = topViewController();
    // Without a loaded view there are no subviews to swap; loadView picks up the new top later.
    if (!isViewLoaded())
        return;
    if (newTop && newTop != oldTop)
        view()->insertSubviewBelow(newTop->view(), *bar_);
    if (oldTop && oldTop != newTop)
        oldTop->view()->removeFromSuperview();
    refreshBar();
    layoutChildren();
    // Changes below an unchanged top, or made while hidden, send no appearance calls.
    if (!isVisible() || oldTop == newTop)
        return;
    auto window = hostWindow();
    // The order is: the old top starts disappearing, orientation is updated, then the new top
    // starts appearing. The end calls and a second orientation update are posted, so they run
    // after the current turn.
    if (oldTop)
        oldTop->beginAppearanceTransition(false, animated);
    if (window)
        window->updateOrientation();
    if (newTop)
        newTop->beginAppearanceTransition(true, animated);
    foundation::RunLoop::main().post([oldTop, newTop, window] {
        if (oldTop)
            oldTop->endAppearanceTransition();
        if (newTop)
            newTop->endAppearanceTransition();
        if (window)
            window->updateOrientation();
    });
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    // Null entries are dropped because replaceStack dereferences every controller.
    std::erase(controllers, nullptr);
    replaceStack(std::move(controllers), animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    // A controller already on the stack is ignored, so the stack never holds duplicates.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end())
        return;
    auto stack = stack_;
    stack.push_back(controller);
    replaceStack(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root is never popped; with fewer than two controllers nothing changes and nullptr comes
    // back.
    if (stack_.size() < 2)
        return nullptr;
    auto popped = stack_.back();
    auto stack = stack_;
    stack.pop_back();
    replaceStack(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(const ViewController& controller, bool animated) {
    auto it =
        std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == &controller; });
    if (it == stack_.end())
        return {};
    // The controllers above the target, in stack order; an unknown target changes nothing and
    // returns an empty list.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    replaceStack({stack_.begin(), it + 1}, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty())
        return {};
    return popToViewController(*stack_.front(), animated);
}

// The animation flag is ignored. The new setting takes effect at once if the view is loaded,
// otherwise at the first layout.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (isViewLoaded())
        layoutChildren();
}

} // namespace ui
