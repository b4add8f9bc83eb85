/*
 * Hosts the app's screens in one root view: the root controller and the chain of controllers it
 * presents, pop-overs and alerts. arrangeContent rebuilds the window's own subviews from that
 * state, bottom to top: the views of the controllers on show, each iPad sheet over a dimming
 * background, pop-over backdrops and containers, then alerts. updateOrientation and rotate pick
 * the interface orientation from what is on show and tell those controllers of the turn, while the
 * keyboard follows the first responder through a posted update. isUserAtRest and encode read the
 * same shown controllers to say whether the person is idle and which screens are reached.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace ui {

namespace {

// A sheet on the iPad is laid out at this size, centred in the window.
constexpr Size formSheetSize{540, 620};

bool coversScreen(const ViewController& controller) {
    auto style = controller.modalPresentationStyle();
    if (style == ModalPresentationStyle::FullScreen)
        return true;
    bool sheet = style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet ||
                 style == ModalPresentationStyle::Popover;
    // On the phone a sheet or pop-over fills the screen like a full-screen presentation;
    // OverFullScreen never counts as covering, so what lies under it stays on show.
    return sheet && Screen::main().idiom() == UserInterfaceIdiom::Phone;
}

bool isSheetOnPad(const ViewController& controller) {
    auto style = controller.modalPresentationStyle();
    return (style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet ||
            style == ModalPresentationStyle::Popover) &&
           Screen::main().idiom() == UserInterfaceIdiom::Pad;
}

// What the screens on show allow together.
struct OrientationRule {
    unsigned mask = OrientationMaskAll;
    bool autorotates = true;
};

// Narrows the rule by a controller on show and the children it shows (a navigation stack's top, a
// split view's panes), so that a screen keeps its own orientations inside any container.
void narrow(OrientationRule& rule, const ViewController& controller) {
    // Each level can only remove orientations: a stack allowing all of them whose top screen is
    // portrait-only leaves only portrait.
    rule.mask &= controller.supportedInterfaceOrientations();
    rule.autorotates = rule.autorotates && controller.shouldAutorotate();
    for (const auto& child : controller.visibleChildViewControllers())
        narrow(rule, *child);
}

// Where the interface goes when it must leave its orientation: where the deciding controller
// prefers, else the first the rule allows.
InterfaceOrientation preferredOrientation(const ViewController& decider, unsigned mask) {
    InterfaceOrientation preferred = decider.preferredInterfaceOrientationForPresentation();
    if (maskContains(mask, preferred))
        return preferred;
    for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight,
                   InterfaceOrientation::LandscapeLeft, InterfaceOrientation::PortraitUpsideDown})
        if (maskContains(mask, o))
            return o;
    // Reached only when the mask holds none of the four orientations tried.
    return preferred;
}

} // namespace

Window::Window(Rect frame) : View(frame) {
    setBackgroundColor(Color::blackColor());
}

std::shared_ptr<Window> Window::make(Rect frame) {
    return std::make_shared<Window>(frame);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    UI_ASSERT_MAIN_THREAD();
    if (root_ == controller)
        return;
    auto old = root_;
    root_ = std::move(controller);
    if (root_)
        root_->setHostWindow(std::static_pointer_cast<Window>(shared_from_this()));
    // Before the window shows, the new root only gets its view arranged; its appearance callbacks
    // come from makeKeyAndVisible.
    if (!visible_) {
        arrangeContent();
        return;
    }
    // The old root begins to disappear before the new one is arranged and begins to appear, and
    // neither transition ends until both have begun; the orientation is settled before the new
    // root begins to appear and checked again once both have ended.
    if (old)
        old->beginAppearanceTransition(false, false);
    arrangeContent();
    updateOrientation();
    if (root_)
        root_->beginAppearanceTransition(true, false);
    if (old)
        old->endAppearanceTransition();
    if (root_)
        root_->endAppearanceTransition();
    updateOrientation();
}

void Window::makeKeyAndVisible() {
    if (visible_)
        return;
    visible_ = true;
    arrangeContent();
    if (!root_)
        return;
    updateOrientation();
    auto root = root_;
    root->beginAppearanceTransition(true, false);
    std::weak_ptr<Window> weak = std::static_pointer_cast<Window>(shared_from_this());
    // The end of the appearance is posted, so viewDidAppear comes after this call returns; root is
    // held strongly so its transition ends even if the window goes, while the window is held
    // weakly.
    foundation::RunLoop::main().post([root, weak] {
        root->endAppearanceTransition();
        if (auto window = weak.lock())
            window->updateOrientation();
    });
}

std::vector<std::shared_ptr<ViewController>> Window::shownControllers() const {
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = root_; c; c = c->presentedViewController())
        chain.push_back(c);
    std::size_t start = 0;
    // Starts from the last covering controller; the root counts as the base even when it is not
    // full screen. Example: root, A full screen, then B a form sheet on the iPad gives A and B.
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (coversScreen(*chain[i]))
            start = i;
    return {chain.begin() + static_cast<std::ptrdiff_t>(std::min(start, chain.size())), chain.end()};
}

std::shared_ptr<ViewController> Window::frontController() const {
    auto c = root_;
    while (c && c->presentedViewController())
        c = c->presentedViewController();
    return c;
}

namespace {

bool holdsProgressOverlay(const View& view) {
    if (view.isHidden())
        return false;
    if (dynamic_cast<const ProgressOverlay*>(&view))
        return true;
    return std::ranges::any_of(view.subviews(),
                               [](const auto& child) { return holdsProgressOverlay(*child); });
}

// A container is Working when a shown child is, else takes the use of its first shown child (the
// top of a stack, the master of a split view).
ScreenUse screenUseOf(ViewController& controller) {
    // A controller that declares its use is taken at its word, without looking at its children or
    // view.
    if (const auto* declared = dynamic_cast<const DeclaredScreenUse*>(&controller))
        return declared->screenUse();
    const auto shown = controller.visibleChildViewControllers();
    if (!shown.empty()) {
        if (std::ranges::any_of(shown,
                                [](const auto& c) { return c && screenUseOf(*c) == ScreenUse::Working; }))
            return ScreenUse::Working;
        return shown.front() ? screenUseOf(*shown.front()) : ScreenUse::Reading;
    }
    // A view not yet loaded is not loaded here; the screen counts as Reading.
    if (!controller.isViewLoaded())
        return ScreenUse::Reading;
    const auto& subviews = controller.view()->subviews();
    // Only the root view's direct, unhidden subviews are checked for a table view.
    const bool holdsList = std::ranges::any_of(subviews, [](const auto& child) {
        return !child->isHidden() && dynamic_cast<const TableView*>(child.get());
    });
    return holdsList ? ScreenUse::Resting : ScreenUse::Reading;
}

} // namespace

bool Window::isUserAtRest() const {
    // Any alert, pop-over, keyboard, transition or unhidden progress overlay means the person is
    // not at rest.
    if (!alerts_.empty() || !popovers_.empty() || keyboardShown_ || transitioning_ ||
        holdsProgressOverlay(*this))
        return false;
    const auto shown = shownControllers();
    const bool working =
        std::ranges::any_of(shown, [](const auto& c) { return screenUseOf(*c) == ScreenUse::Working; });
    // The front-most shown screen must be Resting and none of the shown screens Working.
    return !working && !shown.empty() && screenUseOf(*shown.back()) == ScreenUse::Resting;
}

std::shared_ptr<View> Window::sheetBackground(const ViewController& controller) {
    // Backgrounds are kept by controller address, so a sheet keeps the same dimming view across
    // arrangements; its frame is refreshed each time to follow the window's bounds.
    auto& background = sheetBackgrounds_[&controller];
    if (!background) {
        background = std::make_shared<View>();
        background->setBackgroundColor(Color::blackColor().withAlpha(0.4));
        background->setName("sheetBackground");
    }
    background->setFrame(bounds());
    return background;
}

void Window::arrangeContent() {
    std::vector<std::shared_ptr<View>> desired;
    std::map<const ViewController*, std::shared_ptr<View>> backgrounds;
    // While the window is not visible the desired list stays empty, so every view arranged before
    // is taken out.
    if (visible_) {
        for (auto& controller : shownControllers()) {
            if (controller != root_ && isSheetOnPad(*controller)) {
                desired.push_back(sheetBackground(*controller));
                backgrounds[controller.get()] = desired.back();
                controller->layoutView({(bounds().width() - formSheetSize.width) / 2,
                                        (bounds().height() - formSheetSize.height) / 2, formSheetSize.width,
                                        formSheetSize.height});
            } else {
                controller->layoutView(bounds());
            }
            desired.push_back(controller->view());
        }
        for (auto& popover : popovers_) {
            popover->layoutInWindow(bounds());
            desired.push_back(popover->backdrop());
            desired.push_back(popover->container());
        }
        for (auto& alert : alerts_) {
            alert->setFrame(bounds());
            desired.push_back(alert);
        }
    }
    // Only the backgrounds of sheets still on show are kept.
    sheetBackgrounds_ = std::move(backgrounds);
    // Only views this method put in that are still the window's subviews are removed; other
    // subviews are left alone.
    for (auto& weak : arranged_) {
        auto view = weak.lock();
        if (view && view->superview().get() == this &&
            std::find(desired.begin(), desired.end(), view) == desired.end())
            view->removeFromSuperview();
    }
    // A view is inserted only where the subview at that position differs, so an unchanged
    // arrangement inserts nothing.
    for (std::size_t i = 0; i < desired.size(); ++i)
        if (i >= subviews().size() || subviews()[i] != desired[i])
            insertSubview(desired[i], i);
    arranged_.assign(desired.begin(), desired.end());
}

void Window::setFirstResponder(const std::shared_ptr<View>& view) {
    firstResponder_ = view;
    // Changes within one run-loop turn share one posted update, which looks only at the final
    // first responder: resigning and becoming first responder in the same turn sends no
    // notification.
    if (keyboardUpdatePending_)
        return;
    keyboardUpdatePending_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    foundation::RunLoop::main().post([weak] {
        if (auto window = std::static_pointer_cast<Window>(weak.lock()))
            window->updateKeyboard();
    });
}

void Window::updateKeyboard() {
    keyboardUpdatePending_ = false;
    bool wanted = firstResponder() != nullptr;
    if (wanted == keyboardShown_)
        return;
    keyboardShown_ = wanted;
    const Screen& screen = Screen::main();
    foundation::NotificationCenter::defaultCenter().post(
        wanted ? Keyboard::didShowNotification : Keyboard::willHideNotification,
        wanted ? Keyboard::showing(screen) : Keyboard::hiding(screen), this);
}

void Window::showAlert(const std::shared_ptr<View>& alert) {
    if (!alert || std::find(alerts_.begin(), alerts_.end(), alert) != alerts_.end())
        return;
    // The first responder is resigned before the alert is added, so no text field keeps focus
    // under it.
    if (auto responder = firstResponder())
        responder->resignFirstResponder();
    alerts_.push_back(alert);
    arrangeContent();
}

void Window::removeAlert(const View& alert) {
    // Matched by address, since the caller passes a reference.
    std::erase_if(alerts_, [&](const auto& a) { return a.get() == &alert; });
    arrangeContent();
}

void Window::showPopover(const std::shared_ptr<PopoverController>& popover) {
    if (!popover || std::find(popovers_.begin(), popovers_.end(), popover) != popovers_.end())
        return;
    popovers_.push_back(popover);
    arrangeContent();
}

void Window::dismissPopovers() {
    // A copy: each dismissal takes its pop-over out of the list.
    const auto open = popovers_;
    for (const auto& popover : open)
        popover->dismiss(false);
}

void Window::removePopover(const PopoverController& popover) {
    std::erase_if(popovers_, [&](const auto& p) { return p.get() == &popover; });
    arrangeContent();
}

void Window::updateOrientation() {
    if (!visible_ || !root_)
        return;
    // The controller that covers the screen decides with what it shows; a sheet over it on the
    // iPad has no say.
    auto decider = shownControllers().front();
    OrientationRule rule;
    // The shown list is never empty here, since root_ is set and always heads the chain, so
    // front() has a controller.
    narrow(rule, *decider);
    // A split view under it still has its say: what it presents leaves it as it must lie.
    for (auto below = root_; below && below != decider; below = below->presentedViewController())
        if (dynamic_cast<const SplitViewController*>(below.get()))
            rule.mask &= below->supportedInterfaceOrientations();
    if (rule.mask == 0)
        return; // a container and its screen contradict each other: leave the interface as it is
    InterfaceOrientation current = Screen::main().orientation();
    InterfaceOrientation device = Screen::main().deviceOrientation();
    bool keeps = maskContains(rule.mask, current);
    InterfaceOrientation target = current;
    // The device's orientation wins when it is allowed and either autorotation is on or the
    // current one is not allowed. Example: all orientations allowed without autorotation,
    // interface in portrait and device in landscape: portrait stays.
    if (maskContains(rule.mask, device) && (rule.autorotates || !keeps))
        target = device;
    else if (!keeps)
        target = preferredOrientation(*decider, rule.mask);
    if (target != current)
        rotate(target);
}

void Window::rotate(InterfaceOrientation to) {
    InterfaceOrientation from = Screen::main().orientation();
    // A pop-over's content is on show too, beside the presentation chain.
    auto shown = shownControllers();
    for (const auto& popover : popovers_)
        if (popover->contentViewController())
            shown.push_back(popover->contentViewController());
    // Every controller hears willRotate before the screen turns, and didRotate with the former
    // orientation after the window is resized and re-arranged.
    for (auto& c : shown)
        c->sendWillRotate(to, 0.3);
    Screen::main().setOrientation(to);
    setFrame(Screen::main().bounds());
    arrangeContent();
    for (auto& c : shown)
        c->sendDidRotate(from);
}

namespace {

std::string className(const ViewController& controller) {
    const char* mangled = typeid(controller).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      &std::free);
    // A status of 0 means success; otherwise the mangled name is used. The demangled text is
    // allocated by the demangler and freed by the unique_ptr.
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

// The controllers whose own views are on show: the tops of stacks and the panes of split views,
// not the containers around them.
void addShownScreens(const ViewController& controller, foundation::Json& names) {
    const auto children = controller.visibleChildViewControllers();
    // Only controllers without shown children are named, so containers themselves never appear.
    if (children.empty())
        names.push_back(className(controller));
    for (const auto& child : children)
        addShownScreens(*child, names);
}

} // namespace

void Window::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("window");
    // Which screens are on show, by their controllers' class names: what a test of the whole app
    // counts as reached.
    auto names = foundation::Json::array();
    for (const auto& shown : shownControllers())
        addShownScreens(*shown, names);
    for (const auto& popover : popovers_)
        if (popover->contentViewController())
            addShownScreens(*popover->contentViewController(), names);
    e.set("screens", names);
}

} // namespace ui
