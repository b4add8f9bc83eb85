#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {

// The iPad's master and detail panes side by side: in landscape the master takes 320 points on
// the left and the detail the rest after a 1-point divider (703 x 768 on a 1024 x 768 screen); in
// portrait only the detail shows, with a button on its bar that lays the master over it (a tap on
// the detail beside it, or the button again, takes it away). A split
// view allows only what every screen in its panes' stacks allows, so a pane that must lie sideways
// keeps it sideways whatever is pushed over it. Shared; main thread only.
class SplitViewController : public ViewController {
  public:
    static constexpr double masterWidth = 320;
    static constexpr double dividerWidth = 1;

    SplitViewController() = default;
    SplitViewController(std::shared_ptr<ViewController> master, std::shared_ptr<ViewController> detail);
    // A split view presented over the screen that opens it: `master` at the root of the master
    // pane's navigation stack, beside `detail`; the master's left bar button, titled `closeTitle`,
    // takes the split view away again.
    static std::shared_ptr<SplitViewController> presented(const std::shared_ptr<ViewController>& master,
                                                          std::shared_ptr<ViewController> detail,
                                                          const std::string& closeTitle);

    std::shared_ptr<ViewController> masterViewController() const { return master_; }
    std::shared_ptr<ViewController> detailViewController() const { return detail_; }
    void setViewControllers(std::shared_ptr<ViewController> master, std::shared_ptr<ViewController> detail);
    // Replaces the detail pane.
    void showDetailViewController(const std::shared_ptr<ViewController>& detail);

    // Whether the master lies over the detail in portrait.
    bool isMasterRevealed() const { return masterRevealed_; }
    void revealMaster(bool revealed);

    void loadView() override;
    unsigned supportedInterfaceOrientations() const override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
    void layoutChildren() override;

  private:
    void install(std::shared_ptr<ViewController>& slot, const std::shared_ptr<ViewController>& controller);
    void placeMasterButton(bool sideBySide);
    void placeMasterBackdrop(const Rect& area);
    std::shared_ptr<NavigationItem> detailRootItem() const;

    std::shared_ptr<ViewController> master_;
    std::shared_ptr<ViewController> detail_;
    std::shared_ptr<BarButtonItem> masterButton_;
    std::shared_ptr<View> masterBackdrop_;
    std::weak_ptr<NavigationItem> masterButtonItem_;
    bool masterRevealed_ = false;
};

} // namespace ui
