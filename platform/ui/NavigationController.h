#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

// A stack of controllers with a navigation bar: push shows a new screen over the current one, pop
// goes back. Only the top controller's view is shown and receives appearance callbacks.
// Subclasses decide the orientations. Shared; main thread only.
class NavigationController : public ViewController {
  public:
    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const {
        return stack_.empty() ? nullptr : stack_.back();
    }
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Answers the popped controller; the root is never popped.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController& controller,
                                                                     bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void loadView() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
    void layoutChildren() override;

  private:
    void replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    void refreshBar();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_ = std::make_shared<NavigationBar>();
    bool barHidden_ = false;
};

} // namespace ui
