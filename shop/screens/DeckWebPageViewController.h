#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageLoading.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

namespace ui {
class WebView;
} // namespace ui

// What the deck's web pages share: a web view filling the screen that opens only http and https
// addresses, and the overlay shown while the first load runs. Main thread only.
class DeckWebPageViewController : public ui::ViewController, public ui::WebViewDelegate {
  public:
    ui::WebPageLoading loading;
    std::shared_ptr<ui::WebView> webPage;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // As the deck's page beside them: on iPad, turned upright the split would hide that page, and
    // with it the only way back.
    unsigned supportedInterfaceOrientations() const override;
    bool webViewShouldStartLoad(ui::WebView&, const std::string& url) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoad(ui::WebView&, const std::string& error) override;

  protected:
    DeckWebPageViewController(std::string loadingText, bool scalesPageToFit)
        : loading("Please wait.", std::move(loadingText)), scalesPageToFit(scalesPageToFit) {}
    void load(const std::string& url);

  private:
    bool scalesPageToFit;
};
