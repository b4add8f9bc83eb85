/*
 * Manages a controller's lazily loaded root view, its place in a tree of child controllers held
 * strongly with raw back pointers, and modal chains where a presenter holds what it presents
 * strongly and the presented holds its presenter weakly. Presenting and dismissing snapshot the
 * window's shown controllers before and after the window rearranges its content, and the
 * difference decides who is told it is disappearing or appearing. The will-callbacks run at once
 * and the did-callbacks on a later turn of the main run loop, while the window's transitioning
 * flag makes other presentations and dismissals refuse. Appearance and rotation callbacks are
 * forwarded to childrenForAppearance, and a controller that missed a rotation while hidden catches
 * up as it appears.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

std::string describe(const ViewController& c) {
    // Used only to name controllers in log messages: the quoted title, or a generic phrase when
    // the title is empty.
    return c.title().empty() ? std::string("a view controller") : "'" + c.title() + "'";
}

// Controllers in `a` that are not in `b`.
std::vector<std::shared_ptr<ViewController>>
difference(const std::vector<std::shared_ptr<ViewController>>& a,
           const std::vector<std::shared_ptr<ViewController>>& b) {
    std::vector<std::shared_ptr<ViewController>> out;
    // Keeps the order of a and compares by pointer identity, scanning all of b for each element.
    for (auto& c : a)
        if (std::find(b.begin(), b.end(), c) == b.end())
            out.push_back(c);
    return out;
}

} // namespace

ViewController::ViewController() : navigationItem_(std::make_shared<NavigationItem>()) {
    UI_ASSERT_MAIN_THREAD();
}

ViewController::~ViewController() {
    // Children can outlive this controller, so their back pointers are cleared.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        // Recorded before loading so that catchUpOnRotation can later tell whether the screen has
        // turned since.
        heardOrientation_ = interfaceOrientation();
        loadView();
        // A loadView override that sets no view gets a plain view of the loading bounds, without
        // the default white background or autoresizing; viewDidLoad runs once either way.
        if (!view_)
            view_ = std::make_shared<View>(loadingBounds());
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    view_ = std::make_shared<View>(loadingBounds());
    view_->setBackgroundColor(Color::whiteColor());
    // Flexible width and height make the root view follow its superview's size changes.
    view_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

void ViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem_->setTitle(std::move(title));
}

unsigned ViewController::supportedInterfaceOrientations() const {
    // Pads allow every orientation, other idioms all but upside down.
    return Screen::main().idiom() == UserInterfaceIdiom::Pad ? OrientationMaskAll
                                                             : OrientationMaskAllButUpsideDown;
}

InterfaceOrientation ViewController::preferredInterfaceOrientationForPresentation() const {
    unsigned mask = supportedInterfaceOrientations();
    InterfaceOrientation current = Screen::main().orientation();
    // Example: on a phone held upside down the current orientation is unsupported, so the first
    // supported one in the list, Portrait, is chosen; an empty mask falls back to the current
    // orientation.
    if (maskContains(mask, current))
        return current;
    for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight,
                   InterfaceOrientation::LandscapeLeft, InterfaceOrientation::PortraitUpsideDown})
        if (maskContains(mask, o))
            return o;
    return current;
}

Rect ViewController::loadingBounds() const {
    Screen& screen = Screen::main();
    // The view is loaded at the size of the orientation it will be shown in: the current one when
    // supported, otherwise the preferred one.
    if (maskContains(supportedInterfaceOrientations(), screen.orientation()))
        return screen.bounds();
    return screen.bounds(preferredInterfaceOrientationForPresentation());
}

InterfaceOrientation ViewController::interfaceOrientation() const {
    // This is the screen's current orientation, not the one the controller last heard of.
    return Screen::main().orientation();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this)
        return;
    // Detaching first unlinks the child from any other parent and moves a child already here to
    // the end; the child's view is not touched.
    child->removeFromParentViewController();
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent)
        return;
    // parent_ is cleared first and the controller kept alive, since erasing the parent's pointer
    // may drop the last owner.
    parent_ = nullptr;
    auto keepAlive = shared_from_this();
    std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Starts at the parent, so a navigation controller is never its own navigationController; the
    // nearest ancestor wins.
    for (auto c = parent_; c; c = c->parent_)
        if (auto nav = dynamic_cast<NavigationController*>(c))
            return std::static_pointer_cast<NavigationController>(nav->shared_from_this());
    return nullptr;
}

bool ViewController::isCoveredInItsStack() const {
    const auto navigation = navigationController();
    if (!navigation || navigation->topViewController().get() == this)
        return false;
    // A controller nested below the stack's entries is not in viewControllers, so it is never
    // reported as covered.
    return std::ranges::any_of(navigation->viewControllers(),
                               [this](const auto& screen) { return screen.get() == this; });
}

std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
    for (auto c = parent_; c; c = c->parent_)
        if (auto split = dynamic_cast<SplitViewController*>(c))
            return std::static_pointer_cast<SplitViewController>(split->shared_from_this());
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    // The first of this controller and its ancestors that was presented supplies the answer, so
    // children of a presented container report the container's presenter.
    for (const ViewController* c = this; c; c = c->parent_)
        if (auto presenting = c->presenting_.lock())
            return presenting;
    return nullptr;
}

std::shared_ptr<Window> ViewController::hostWindow() const {
    // Children take their parent's window and presented controllers their presenter's; only at the
    // end of both chains is the stored window used.
    if (parent_)
        return parent_->hostWindow();
    if (auto presenting = presenting_.lock())
        return presenting->hostWindow();
    return window_.lock();
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    UI_ASSERT_MAIN_THREAD();
    if (!controller)
        return;
    auto window = hostWindow();
    auto refuse = [&](const char* why) {
        foundation::Log::message("Attempt to present " + describe(*controller) + " on " + describe(*this) +
                                 " " + why);
    };
    if (!window)
        return refuse("which is not in a window");
    // A child presents through its outermost container, which covers the screen.
    ViewController* presenter = this;
    while (presenter->parent_)
        presenter = presenter->parent_;
    // Content outside the presentation chain (a pop-over's) presents from the front screen.
    auto front = window->frontController();
    // The front controller is used only when the outermost container is neither the window's root
    // nor presented itself.
    if (front && presenter != window->rootViewController().get() && !presenter->presenting_.lock())
        presenter = front.get();
    if (presenter->presented_)
        return refuse("which is already presenting");
    if (window->isTransitioning())
        return refuse("while a presentation is in progress");
    // This controller's own view, not the presenter's, must be loaded and in the same window;
    // isViewLoaded is checked first so the check does not load it.
    if (!isViewLoaded() || view()->window() != window.get())
        return refuse("whose view is not in the window hierarchy");
    presenter->runPresentation(controller, animated, std::move(completion));
}

void ViewController::runPresentation(const std::shared_ptr<ViewController>& controller, bool animated,
                                     std::function<void()> completion) {
    auto window = hostWindow();
    // The snapshot is taken before linking, so its difference with the one after arrangeContent
    // names the controllers the new presentation covers.
    auto before = window->shownControllers();
    presented_ = controller;
    controller->presenting_ = weak_from_this();
    controller->window_ = window;
    // Loads the presented controller's view before the window arranges its content.
    controller->view();
    window->arrangeContent();
    auto after = window->shownControllers();
    auto hidden = difference(before, after);
    // Covered controllers begin disappearing before the orientation update and before the new
    // controller begins appearing.
    for (auto& c : hidden)
        c->beginAppearanceTransition(false, animated);
    window->updateOrientation();
    controller->beginAppearanceTransition(true, animated);
    window->setTransitioning(true);
    // The posted block keeps the window, the presented controller and the covered ones alive until
    // it runs; completion runs after the did-callbacks, never synchronously.
    foundation::RunLoop::main().post([window, controller, hidden, completion = std::move(completion)] {
        controller->endAppearanceTransition();
        for (auto& c : hidden)
            c->endAppearanceTransition();
        window->setTransitioning(false);
        window->updateOrientation();
        if (completion)
            completion();
    });
}

void ViewController::dismissOwnPresentation(bool animated, std::function<void()> completion) {
    // Does nothing when neither this controller nor any ancestor was presented.
    if (auto presenter = presentingViewController())
        presenter->dismissViewController(animated, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    UI_ASSERT_MAIN_THREAD();
    // A child of a presented container dismisses through its container.
    auto presenter = shared_from_this();
    // Example: A presents B and B's child C calls this: C neither presents nor was presented, so
    // the walk climbs to B; B presents nothing, so its presenter A does the dismissing.
    while (!presenter->presented_ && !presenter->presenting_.lock() && presenter->parent_)
        presenter = presenter->parent_->shared_from_this();
    if (!presenter->presented_)
        presenter = presenter->presenting_.lock();
    if (!presenter)
        return;
    auto window = hostWindow();
    if (!window)
        return;
    if (window->isTransitioning()) {
        foundation::Log::message("Attempt to dismiss from " + describe(*presenter) +
                                 " while a transition is in progress");
        return;
    }
    auto before = window->shownControllers();
    std::vector<std::shared_ptr<ViewController>> removed;
    // Everything further along the chain goes too: if B had presented D, both B and D are
    // unlinked.
    for (auto c = presenter->presented_; c; c = c->presented_)
        removed.push_back(c);
    for (auto& c : removed) {
        c->presenting_.reset();
        c->presented_.reset();
    }
    presenter->presented_.reset();
    window->arrangeContent();
    auto after = window->shownControllers();
    auto leaving = difference(before, after);
    // arriving names the controllers the dismissal uncovers; they begin appearing after the
    // orientation update, the leaving ones before it.
    auto arriving = difference(after, before);
    for (auto& c : leaving)
        c->beginAppearanceTransition(false, animated);
    window->updateOrientation();
    for (auto& c : arriving)
        c->beginAppearanceTransition(true, animated);
    window->setTransitioning(true);
    foundation::RunLoop::main().post(
        [window, removed, leaving, arriving, completion = std::move(completion)] {
            for (auto& c : leaving)
                c->endAppearanceTransition();
            for (auto& c : arriving)
                c->endAppearanceTransition();
            window->setTransitioning(false);
            window->updateOrientation();
            if (completion)
                completion();
        });
}

void ViewController::addSegue(std::string identifier, SegueKind kind, DestinationFactory destination) {
    // A second segue with the same identifier replaces the first.
    segues_[std::move(identifier)] = {kind, std::move(destination)};
}

void ViewController::connectSegue(Control& control, std::string identifier) {
    // Weak, so a control inside this controller's view does not keep the controller alive through
    // its action.
    std::weak_ptr<ViewController> weak = weak_from_this();
    control.addAction(ControlEvent::TouchUpInside, [weak, identifier](Control& sender) {
        auto self = weak.lock();
        // The sender is stored as std::shared_ptr<View>, the exact type the pop-over case looks
        // for.
        std::any senderView = sender.shared_from_this();
        if (self && self->shouldPerformSegue(identifier, senderView))
            self->performSegue(identifier, senderView);
    });
}

void ViewController::performSegue(const std::string& identifier, std::any sender) {
    UI_ASSERT_MAIN_THREAD();
    auto it = segues_.find(identifier);
    // An unknown identifier or an empty factory is logged; a factory that returns null stops
    // silently.
    if (it == segues_.end() || !it->second.destination) {
        foundation::Log::message("No segue with identifier '" + identifier + "' on " + describe(*this));
        return;
    }
    auto destination = it->second.destination();
    if (!destination)
        return;
    auto self = shared_from_this();
    StoryboardSegue segue(identifier, it->second.kind, self, destination);
    // prepareForSegue runs with the destination already made and before any navigation.
    prepareForSegue(segue, sender);
    switch (segue.kind()) {
    case SegueKind::Push:
        if (auto nav = navigationController()) {
            nav->pushViewController(destination, true);
            return;
        }
        // A push with no navigation controller, a detail replacement with no split view, a
        // pop-over off a Pad and every modal segue all fall through to an animated modal
        // presentation.
        break;
    case SegueKind::ReplaceDetail:
        if (auto split = splitViewController()) {
            split->showDetailViewController(destination);
            return;
        }
        break;
    case SegueKind::Popover:
        if (Screen::main().idiom() == UserInterfaceIdiom::Pad) {
            auto popover = std::make_shared<PopoverController>(destination);
            // The pointer form of any_cast yields null unless the sender holds exactly
            // std::shared_ptr<View>; without such a sender the pop-over points at a 1×1 rectangle
            // at this view's centre.
            auto* anchor = std::any_cast<std::shared_ptr<View>>(&sender);
            if (anchor && *anchor)
                popover->presentFromRect((*anchor)->bounds(), **anchor, true);
            else
                popover->presentFromRect({view()->bounds().center(), {1, 1}}, *view(), true);
            return;
        }
        break;
    case SegueKind::Modal:
        break;
    }
    presentViewController(destination, true);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    Appearance target = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // A call that would not change isVisible is ignored, so a repeated begin does nothing.
    bool already = appearing ? isVisible() : !isVisible();
    if (already)
        return;
    appearance_ = target;
    // Kept for endAppearanceTransition, which takes no animated flag of its own.
    lastAnimated_ = animated;
    if (appearing) {
        view();
        // Rotations missed while hidden are delivered before viewWillAppear.
        catchUpOnRotation();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    // The parent's callback runs before its children's.
    for (auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    // The did-callbacks may drop the last reference to this controller.
    auto keepAlive = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(lastAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(lastAnimated_);
    } else {
        // Without a transition under way, nothing is called and children are not visited.
        return;
    }
    for (auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

// Only screens on show hear of a rotation when it happens; the others catch up as they appear.
void ViewController::sendWillRotate(InterfaceOrientation to, double duration) {
    if (!isVisible())
        return;
    // Updating what was heard keeps catchUpOnRotation from repeating this rotation later.
    heardOrientation_ = to;
    willRotateToInterfaceOrientation(to, duration);
    for (auto& child : childrenForAppearance())
        child->sendWillRotate(to, duration);
}

void ViewController::sendDidRotate(InterfaceOrientation from) {
    if (!isVisible())
        return;
    didRotateFromInterfaceOrientation(from);
    for (auto& child : childrenForAppearance())
        child->sendDidRotate(from);
}

void ViewController::catchUpOnRotation() {
    // Example: heard Portrait, screen now LandscapeLeft: willRotate to LandscapeLeft with duration
    // 0, then didRotate from Portrait.
    const InterfaceOrientation from = heardOrientation_;
    const InterfaceOrientation to = Screen::main().orientation();
    if (from == to)
        return;
    heardOrientation_ = to;
    willRotateToInterfaceOrientation(to, 0);
    didRotateFromInterfaceOrientation(from);
}

void ViewController::layoutView(const Rect& frame) {
    auto root = view();
    // Setting the frame may autoresize the root view's subviews before viewWillLayoutSubviews;
    // children are laid out before the root's own layout pass, and viewDidLayoutSubviews comes
    // last.
    root->setFrame(frame);
    viewWillLayoutSubviews();
    layoutChildren();
    root->layoutIfNeeded();
    viewDidLayoutSubviews();
}

} // namespace ui
