/*
 * Supplies the shared web screen for a deck. viewDidLoad adds a web view over the whole view and
 * makes this screen its delegate. load restarts the loading overlay and sends the request, and the
 * delegate callbacks report start, finish and failure to that overlay. Subclasses must call
 * viewDidLoad before load, because webPage does not exist until then.
 */
#include "shop/screens/DeckWebPageViewController.h"

#include "decks/browser/DeckBrowserScreens.h"
#include "platform/ui/WebView.h"

unsigned DeckWebPageViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

void DeckWebPageViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
    // Sized to the view's bounds and resizing with them, so the page keeps filling the screen
    // through rotation.
    webPage = std::make_shared<ui::WebView>(view()->bounds());
    webPage->setName("webPage");
    webPage->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    webPage->setScalesPageToFit(scalesPageToFit);
    // The screen must already be owned by a shared_ptr here to hand itself to the web view as its
    // delegate.
    webPage->setDelegate(std::dynamic_pointer_cast<DeckWebPageViewController>(shared_from_this()));
    view()->addSubview(webPage);
}

void DeckWebPageViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Hiding the overlay here keeps it from staying up over whatever screen comes next.
    loading.hide();
}

void DeckWebPageViewController::load(const std::string& url) {
    // Restarts the overlay before each request, so every load gets its own wait.
    loading.restart();
    webPage->loadRequest(url);
}

// Addresses come from the catalogue, outside input: nothing but web pages are opened.
bool DeckWebPageViewController::webViewShouldStartLoad(ui::WebView&, const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

void DeckWebPageViewController::webViewDidStartLoad(ui::WebView&) {
    loading.started(*view());
}

void DeckWebPageViewController::webViewDidFinishLoad(ui::WebView&) {
    loading.finished();
}

void DeckWebPageViewController::webViewDidFailLoad(ui::WebView& page, const std::string&) {
    // The page shows the failure message only when the overlay reports the failure as one to show.
    if (loading.failed()) {
        page.showFailure("This web page could not be opened.");
    }
}
