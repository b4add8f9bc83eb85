#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>

// A numerology guide page: an HTML resource of the bundle, shown with the bundle as its base so
// that its pictures resolve among the app's resources. A missing page shows empty. Main thread
// only.
class NumerologyGuideViewController : public ui::ViewController {
  public:
    std::string guide; // the resource's name without ".html"
    std::shared_ptr<ui::WebView> htmlBox;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    // The text of the page's title element; empty when it has none.
    static std::string titleOfPage(const std::string& html);
};
