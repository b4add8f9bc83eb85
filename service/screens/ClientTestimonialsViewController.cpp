/*
 * Shows the chosen reader's testimonials in a web view and records the screen in analytics.
 */
#include "service/screens/ClientTestimonialsViewController.h"

#include "platform/foundation/Analytics.h"
#include "service/marketplace/TarotReader.h"

void ClientTestimonialsViewController::viewDidLoad() {
    setTitle("Testimonials");
    // Without a reader, the screen keeps only its title: no web view is added and nothing is
    // logged.
    if (!profile) {
        return;
    }
    auto webView = std::make_shared<ui::WebView>(view()->bounds());
    webView->setName("fbWebView");
    webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(webView);
    // The page also gets the screen's view, and its overlay is removed in viewWillDisappear.
    page->loadCommentsView(*profile, webView, view());
    foundation::Analytics::shared().screen("Tarot Reader Testimonials : " + profile->name);
}
