/*
 * Shows a card's web guide in a web view and reports progress through the `loading` helper.
 * `viewDidLoad` needs `url` to be set first. On iPad it adds a 44-point navigation bar with a Done
 * button above the web view. It adds tracking parameters to the address, makes itself the web
 * view's delegate, and starts the load. The delegate callbacks start, finish or fail `loading`.
 * Done posts `CardBookmarkClose` with `viewCard` for the card viewer to act on.
 */
#include "decks/WebTarotCardInterpretationViewController.h"

#include "decks/CardViewerNotifications.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

namespace {

using ui::isPad;

} // namespace

std::string WebTarotCardInterpretationViewController::trackedAddress(const std::string& address) {
    // Adds fixed campaign query parameters after a "?" to the address as given.
    return address + "?utm_source=MorvaneApp&utm_medium=iOSMobileApp&utm_campaign=Morvane_Me_App";
}

void WebTarotCardInterpretationViewController::viewDidLoad() {
    setTitle("Web Guide");
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    const ui::Rect bounds = root.bounds();
    double top = 0;
    if (isPad()) {
        iPadBar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, bounds.width(), 44});
        auto item = std::make_shared<ui::NavigationItem>(title());
        // The button holds only a weak pointer, so it does not keep the controller alive. Once the
        // controller is gone, a tap does nothing.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        item->setRightBarButtonItem(
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
                if (auto self =
                        std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(weak.lock())) {
                    self->iPadDoneButton();
                }
            }));
        iPadBar->showItems(item, nullptr);
        root.addSubview(iPadBar);
        top = 44;
    }
    webView = std::make_shared<ui::WebView>(ui::Rect{0, top, bounds.width(), bounds.height() - top});
    webView->setName("webView");
    webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root.addSubview(webView);
    // `url` is overwritten with the tracked address, which is then both loaded and reported to
    // analytics.
    url = trackedAddress(url);
    // Restarting before the delegate is set and the load begins lets this load's start and finish
    // callbacks drive a fresh indicator.
    loading.restart();
    webView->setScalesPageToFit(true);
    webView->setDelegate(
        std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(shared_from_this()));
    webView->loadRequest(url);
    foundation::Analytics::shared().screen("Web Tarot Help: " + url);
}

unsigned WebTarotCardInterpretationViewController::supportedInterfaceOrientations() const {
    // On iPad only landscape is allowed; on other devices every orientation is.
    return isPad() ? ui::OrientationMaskLandscape : ui::OrientationMaskAll;
}

void WebTarotCardInterpretationViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Turned on once the view is on screen and turned off in `viewWillDisappear`, so the two calls
    // come in pairs.
    landscape.on(*this);
}

void WebTarotCardInterpretationViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    landscape.off();
    // Hides any loading indicator still showing when the guide goes away mid-load.
    loading.hide();
}

void WebTarotCardInterpretationViewController::webViewDidStartLoad(ui::WebView&) {
    loading.started(*view());
}

void WebTarotCardInterpretationViewController::webViewDidFinishLoad(ui::WebView&) {
    loading.finished();
}

void WebTarotCardInterpretationViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
    if (!loading.failed()) {
        return;
    }
    // The failure page is shown only when `loading.failed()` answers true.
    webView->showFailure("This web page could not be opened.");
}

void WebTarotCardInterpretationViewController::iPadDoneButton() {
    foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardBookmarkClose,
                                                         viewCard);
}
