#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {

// The iPad's master and detail panes side by side: in landscape the master takes 320 points on
// the left and the detail the rest after a 1-point divider (703 x 768 on a 1024 x 768 screen); in
// portrait only the detail shows. Shared; main thread only.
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

    void loadView() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
    void layoutChildren() override;

  private:
    void install(std::shared_ptr<ViewController>& slot, const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<ViewController> master_;
    std::shared_ptr<ViewController> detail_;
};

} // namespace ui
