#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

namespace ui {
class NavigationBar;
class WebView;
} // namespace ui

// One HTML guide shipped with the app ("<guideFile>.html" in the bundle), titled in the navigation
// bar, in a web view made on the first appearance and reloaded on every appearance. A missing guide
// shows an empty page. Main thread only.
class GuideInHTMLViewController : public ui::ViewController, public ui::WebViewDelegate {
  public:
    void setGuideTitle(std::string title) { guideTitle = std::move(title); }
    void setGuideFile(std::string file) { guideFile = std::move(file); }

    std::string guideTitle;
    std::string guideFile;
    std::shared_ptr<ui::WebView> htmlBox;
    double width = 0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    // The guide's text, or nothing when the bundle has no such guide.
    static std::string guideHTML(const std::string& file);
};
