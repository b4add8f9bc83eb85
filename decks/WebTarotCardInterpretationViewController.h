#pragma once

#include "app/LandscapePermission.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebPageLoading.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

class TarotCard;
namespace ui {
class Label;
class NavigationBar;
class ProgressOverlay;
class WebView;
} // namespace ui

// A card's web bookmark, with the campaign's tracking query appended, in a web view (the device
// page shows it in a sandboxed frame). A loading overlay covers the first load only; a first load
// that fails hides it and says so. On iPad a bar with Done asks the host for the card viewer again
// ("CardBookmarkClose"). Made per showing; main thread only.
class WebTarotCardInterpretationViewController : public ui::ViewController, public ui::WebViewDelegate {
  public:
    void setUrl(std::string address) { url = std::move(address); }
    void setViewCard(std::shared_ptr<TarotCard> card) { viewCard = std::move(card); }

    std::string url;
    std::shared_ptr<TarotCard> viewCard;
    ui::WebPageLoading loading{"Loading Website...", "Please wait"};
    std::shared_ptr<ui::WebView> webView;

    // The bookmark's address with the tracking query, appended as it stands (also after a query).
    static std::string trackedAddress(const std::string& address);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    void iPadDoneButton();

    void webViewDidStartLoad(ui::WebView& view) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webViewDidFailLoad(ui::WebView& view, const std::string& error) override;

  private:
    LandscapePermission landscape;
    std::shared_ptr<ui::NavigationBar> iPadBar;
};
