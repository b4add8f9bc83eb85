#pragma once

#include "platform/ui/WebPageLoading.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

class TarotReader;

// The clients' testimonials of a reader, a page of the service, in a web view: the loading overlay
// shows until the first load ends (pages followed inside it show none, and a page that fails
// keeps it until the screen goes). Both testimonials screens hold one. Main thread only.
class TestimonialsPage final : public ui::WebViewDelegate,
                               public std::enable_shared_from_this<TestimonialsPage> {
  public:
    // The page's address over plain http, with the alias escaped; "" without a service.
    static std::string testimonialsURL(const TarotReader& reader);

    std::shared_ptr<ui::WebView> fbWebView;
    ui::WebPageLoading loading{"Loading Testimonials...", "Please wait"};
    // How far below the centre the overlay sits.
    double overlayOffset = 0;

    // Loads the reader's page into `webView`, with the overlay over `overlayHost`.
    void loadCommentsView(const TarotReader& reader, std::shared_ptr<ui::WebView> webView,
                          std::shared_ptr<ui::View> overlayHost);
    void removeOverlay() { loading.hide(); }

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;

  private:
    std::weak_ptr<ui::View> host;
};
