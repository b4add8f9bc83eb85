#pragma once

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/View.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Control;
class NavigationController;
class SplitViewController;
class Window;

enum class ModalPresentationStyle { FullScreen, OverFullScreen, FormSheet, PageSheet, Popover };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

// Manages one screen: loads its view on first use, receives the life-cycle callbacks in the
// platform's order (load; will/did appear; will/did disappear; did appear again when a full-screen
// controller it presented goes away), decides orientations and the status bar, presents and
// dismisses other controllers, and performs the segues declared for it in code. Subclasses
// override the virtual hooks. Shared; main thread only.
class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    virtual ~ViewController();

    // The view, loaded (loadView, then viewDidLoad) on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

    // Life cycle.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<NavigationItem>& navigationItem() const { return navigationItem_; }

    // Status bar and orientations.
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual unsigned supportedInterfaceOrientations() const;
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation /*to*/, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*from*/) {}
    InterfaceOrientation interfaceOrientation() const;

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const {
        return parent_ ? parent_->weak_from_this().lock() : nullptr;
    }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    // The nearest enclosing navigation / split view controller.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<SplitViewController> splitViewController() const;

    // Modal presentation. A presentation from a controller that already presents one, whose
    // window is busy with another presentation or dismissal, or that is not on screen is logged
    // and does nothing. Completions run once the transition has finished.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents (with everything above it), or, when it presents
    // nothing, this controller itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // Takes away the presentation this controller is in (it, or the container it is a child of),
    // with anything still presented over it: what a screen that is done calls. Called on a
    // controller that presents another, dismissViewController takes only that other away.
    void dismissOwnPresentation(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }

    // Segues declared in code, our storyboard.
    using DestinationFactory = std::function<std::shared_ptr<ViewController>()>;
    void addSegue(std::string identifier, SegueKind kind, DestinationFactory destination);
    bool hasSegue(const std::string& identifier) const { return segues_.contains(identifier); }
    // Performs the segue `identifier` when `control` is tapped, with the control as sender.
    void connectSegue(Control& control, std::string identifier);
    virtual bool shouldPerformSegue(const std::string& /*identifier*/, const std::any& /*sender*/) {
        return true;
    }
    virtual void prepareForSegue(StoryboardSegue& /*segue*/, const std::any& /*sender*/) {}
    // Unknown identifiers are logged and ignored.
    void performSegue(const std::string& identifier, std::any sender = {});

    // The device was shaken while this controller was on screen (the front-most ones hear it).
    virtual void motionShakeEnded() {}
    // The children shown with this controller (the top of a stack, the panes of a split view).
    std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const {
        return childrenForAppearance();
    }
    // Whether a screen pushed on this one's navigation stack covers it: it stays in its column,
    // under that screen, while a screen that leaves its stack is not covered but gone.
    bool isCoveredInItsStack() const;

    // Appearance transitions, driven by the window and the containers.
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    bool isVisible() const {
        return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
    }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Rotation callbacks for this controller and the children that share its appearance. A
    // controller out of sight when the interface turns (under a full-screen presentation, lower in
    // its stack, a pane put away) hears of the turn as it next begins to appear, before
    // viewWillAppear, so that a screen laid out in willRotate shows laid out for the orientation it
    // comes back in.
    void sendWillRotate(InterfaceOrientation to, double duration);
    void sendDidRotate(InterfaceOrientation from);
    // Gives the view its frame and lets the controller (and containers their children) lay out.
    void layoutView(const Rect& frame);

    // The window this controller is shown in, through its parents and presenters.
    std::shared_ptr<Window> hostWindow() const;
    void setHostWindow(std::weak_ptr<Window> window) { window_ = std::move(window); }

  protected:
    // The bounds a view gets when it loads: the screen's, turned as this controller will be shown,
    // so that a portrait-only screen loaded while the interface lies sideways is made in portrait.
    Rect loadingBounds() const;
    // The children that receive this controller's appearance callbacks.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return children_; }
    // Containers place their children's views here.
    virtual void layoutChildren() {}

  private:
    friend class Window;
    void runPresentation(const std::shared_ptr<ViewController>& controller, bool animated,
                         std::function<void()> completion);
    void catchUpOnRotation();

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    // The parent owns its children, so a plain back pointer stays valid (and works while the
    // parent is still being constructed); the parent clears it when it lets go.
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::weak_ptr<Window> window_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    Appearance appearance_ = Appearance::Disappeared;
    bool lastAnimated_ = false;
    // The interface's orientation as the controller last heard of it: when its view loaded, then
    // each rotation it was told of.
    InterfaceOrientation heardOrientation_ = InterfaceOrientation::Portrait;
    struct SegueDeclaration {
        SegueKind kind;
        DestinationFactory destination;
    };
    std::map<std::string, SegueDeclaration> segues_;
};

} // namespace ui
