#pragma once

#include "platform/services/WhatsNewFeature.h"
#include "platform/ui/Color.h"
#include "platform/ui/GradientView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The grid of what this version brings, shown once at launch over the first screen: each feature's
// picture, title and line in a two-column grid on a gradient, and a button that closes it. Main
// thread only.
class WhatsNewViewController : public ui::ViewController {
  public:
    explicit WhatsNewViewController(std::vector<services::WhatsNewFeature> features);

    const std::vector<services::WhatsNewFeature> features;
    std::shared_ptr<ui::GradientView> backgroundView;

    void setBackgroundGradient(const ui::Color& top, const ui::Color& bottom);

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

  private:
    ui::Color topColor = ui::Color::whiteColor();
    ui::Color bottomColor = ui::Color::whiteColor();
};
