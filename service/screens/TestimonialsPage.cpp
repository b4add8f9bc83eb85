/*
 * Builds a reader's testimonials address and shows that page in a given web view, with a loading
 * overlay over a host view while loading.
 */
#include "service/screens/TestimonialsPage.h"

#include "service/ServiceRequest.h"
#include "service/marketplace/TarotReader.h"

std::string TestimonialsPage::testimonialsURL(const TarotReader& reader) {
    return ServiceRequest::pageURL(ServiceTransport::Http, {{"option", "com_mobileapp"},
                                                            {"view", "tarotreaders"},
                                                            {"task", "testimonials"},
                                                            {"format", "raw"},
                                                            {"alias", reader.alias}});
}

void TestimonialsPage::loadCommentsView(const TarotReader& reader, std::shared_ptr<ui::WebView> webView,
                                        std::shared_ptr<ui::View> overlayHost) {
    fbWebView = std::move(webView);
    host = overlayHost;
    // The delegate comes from weak_from_this, so the page must already be owned by a shared_ptr,
    // or the delegate handed over is empty.
    fbWebView->setDelegate(weak_from_this());
    const std::string url = testimonialsURL(reader);
    // With no address nothing loads, so no overlay appears.
    if (!url.empty()) {
        fbWebView->loadRequest(url);
    }
}

void TestimonialsPage::webViewDidStartLoad(ui::WebView&) {
    auto view = host.lock();
    // If the host view is gone, or loading gives no overlay, nothing is shown or moved.
    const auto overlay = view ? loading.started(*view) : nullptr;
    if (overlay && overlayOffset != 0) {
        overlay->setCenter({overlay->center().x, overlay->center().y + overlayOffset});
    }
}

void TestimonialsPage::webViewDidFinishLoad(ui::WebView&) {
    loading.finished();
}
