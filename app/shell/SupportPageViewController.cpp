/*
 * Builds the feedback screen in code: a heading label above a web view that fills the rest of the
 * view. The web view loads the service's feedback page and reports each load to a shared loading
 * overlay. The overlay's answer to a failure decides whether the heading changes.
 */
#include "app/shell/SupportPageViewController.h"

#include "platform/foundation/Analytics.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

std::string SupportPageViewController::feedbackAddress(const std::string& endpoint) {
    // Appends the fixed query to the endpoint exactly as given; the endpoint is neither checked
    // nor escaped.
    return endpoint + "?option=com_mobileapp&&view=public&task=feedback&format=raw";
}

void SupportPageViewController::viewDidLoad() {
    setTitle("Feedback");
    ui::View& root = *view();
    const ui::Rect bounds = root.bounds();
    headingLabel = std::make_shared<ui::Label>(ui::Rect{10, 8, bounds.width() - 20, 30},
                                               "Ideas and problems are welcome");
    headingLabel->setName("headingLabel");
    headingLabel->setTextAlignment(ui::TextAlignment::Center);
    headingLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    headingLabel->layer().cornerRadius = 8;
    root.addSubview(headingLabel);
    // Starts 46 points down: the label's 8-point top plus its 30-point height leave an 8-point
    // gap.
    fbWebView = std::make_shared<ui::WebView>(ui::Rect{0, 46, bounds.width(), bounds.height() - 46});
    fbWebView->setName("fbWebView");
    fbWebView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // shared_from_this requires this controller to be owned by a shared_ptr before its view loads.
    fbWebView->setDelegate(std::dynamic_pointer_cast<SupportPageViewController>(shared_from_this()));
    root.addSubview(fbWebView);
    fbWebView->loadRequest(feedbackAddress(endpoint));
    foundation::Analytics::shared().screen("iPad Feedback Page");
}

void SupportPageViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Hides the overlay so it does not stay up after the screen goes while a load is still
    // running.
    loading.hide();
}

void SupportPageViewController::webViewDidStartLoad(ui::WebView&) {
    loading.started(*view());
}

void SupportPageViewController::webViewDidFinishLoad(ui::WebView&) {
    loading.finished();
}

void SupportPageViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
    // The heading changes only when the overlay reports the failure as its own, per
    // WebPageLoading::failed.
    if (!loading.failed()) {
        return;
    }
    headingLabel->setText("The feedback page could not be opened.");
}
