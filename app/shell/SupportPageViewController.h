#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageLoading.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class WebView;
} // namespace ui

// The service's public feedback page in a web view (the device page shows it in a sandboxed frame),
// with a loading overlay until the first page has loaded. A first load that fails hides the
// overlay and says so. Main thread only.
class SupportPageViewController : public ui::ViewController, public ui::WebViewDelegate {
  public:
    explicit SupportPageViewController(std::string serviceEndpoint) : endpoint(std::move(serviceEndpoint)) {}

    // The feedback page of the service whose endpoint (its index.php) is given.
    static std::string feedbackAddress(const std::string& endpoint);

    std::shared_ptr<ui::WebView> fbWebView;
    std::shared_ptr<ui::Label> headingLabel;
    ui::WebPageLoading loading{"Loading...", "Please wait"};

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    void webViewDidStartLoad(ui::WebView& view) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webViewDidFailLoad(ui::WebView& view, const std::string& error) override;

  private:
    std::string endpoint;
};
