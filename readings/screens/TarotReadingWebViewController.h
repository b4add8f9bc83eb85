#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageLoading.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

class TarotReading;

// The service's web page of one reading, with its spreads as the service draws them, sized to the
// screen. Only the first load shows the loading overlay. Main thread only.
class TarotReadingWebViewController final : public ui::ViewController, public ui::WebViewDelegate {
  public:
    void setReading(std::shared_ptr<TarotReading> shown) { reading = std::move(shown); }
    // Loads the page of a reading at a size in points into `webView`: fetched with the account's
    // credentials, which so never go into an address the web view holds, and shown with its own
    // address as the base of its links and pictures. The sample reading is no reading of the
    // service (its id may be a real reading's), so its page comes with the app.
    static void loadReadingPage(ui::WebView& webView, const TarotReading& reading, double width,
                                double height);

    std::shared_ptr<ui::WebView> webView;
    // Stands in place of a page that could not be had: the page needs the service and, but for the
    // sample's, the account the reading was ordered with.
    static constexpr char pageFailure[] = "This reading could not be opened. Check that you are online and "
                                          "logged in to your account, then open it again.";

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoad(ui::WebView&, const std::string& error) override;

  private:
    std::shared_ptr<TarotReading> reading;
    ui::WebPageLoading loading{"Loading Reading...", "Please wait"};
};
