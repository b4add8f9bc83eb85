/*
 * Loads a reading's page into a web view and drives the loading overlay from the web view's
 * delegate callbacks. viewDidLoad builds the web view, makes this controller its delegate and,
 * when a reading is set, loads its page through loadReadingPage. The start, finish and fail
 * callbacks feed the shared loading state, and viewWillDisappear detaches the delegate and hides
 * the overlay. The sample reading takes its page from the app bundle; any other reading is fetched
 * from the service with a signed-in request.
 */
#include "readings/screens/TarotReadingWebViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/PopUps.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "service/ServiceRequest.h"

#include <cmath>

namespace {

constexpr char samplePage[] = "sample-reading.html";

} // namespace

void TarotReadingWebViewController::loadReadingPage(ui::WebView& webView, const TarotReading& reading,
                                                    double width, double height) {
    // Checked before any request is built, so the sample never reaches the service.
    if (TarotReadings::getInstance().isSampleReading(reading)) {
        const auto page = foundation::Bundle::main().pathForResource(samplePage);
        // When the bundle has no such resource, an empty address is loaded instead.
        webView.loadRequest(page ? ui::WebView::fileURL(*page) : std::string());
        return;
    }
    // Width is rounded to the nearest point but height is truncated: 767.6 by 979.9 is sent as
    // width 768 and height 979.
    const ServiceRequest request =
        ServiceRequest::signedInPage({{"option", "com_tarot"},
                                      {"view", "reading"},
                                      {"task", "appview"},
                                      {"id", std::to_string(reading.webid)},
                                      {"width", std::to_string(std::lround(width))},
                                      {"height", std::to_string(static_cast<long>(height))}});
    // The request is captured by value so it outlives this call. A service error reaches the web
    // view as its description, and a signed-out account as a fixed message.
    webView.loadFetchedPage(
        request.url(), [request](ui::WebView::PageLoaded loaded, ui::WebView::PageFailed failed) {
            request.sendForPage(
                std::move(loaded), [failed](const services::HttpError& error) { failed(error.description); },
                [failed] { failed("The account that asked for the page is no longer signed in."); });
        });
}

void TarotReadingWebViewController::viewDidLoad() {
    const auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    webView = std::make_shared<ui::WebView>(root->bounds());
    webView->setName("readingPage");
    webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    webView->setScalesPageToFit(true);
    // The delegate is this controller, taken from its own shared pointer; viewWillDisappear clears
    // it again.
    webView->setDelegate(std::dynamic_pointer_cast<TarotReadingWebViewController>(shared_from_this()));
    root->addSubview(webView);
    // Without a reading, the screen stays a blank web view with no title and no page.
    if (!reading) {
        return;
    }
    setTitle(reading->title);
    double height = webView->bounds().height();
    // Off iPad, the page is asked for 1.5 bar heights shorter than the view, with 44 when there is
    // no navigation controller: a 667-point view asks for 601.
    if (ui::Screen::main().idiom() != ui::UserInterfaceIdiom::Pad) {
        const auto navigation = navigationController();
        const double barHeight = navigation ? navigation->navigationBar()->frame().height() : 44;
        height -= 1.5 * barHeight;
    }
    loadReadingPage(*webView, *reading, webView->bounds().width(), height);
    foundation::Analytics::shared().screen("Tarot Reading Web View: " + std::to_string(reading->webid));
}

// As the conversation beside it: an iPad held upright keeps the readings list and its way back.
unsigned TarotReadingWebViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void TarotReadingWebViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Later load callbacks of the web view then no longer come to this controller.
    if (webView) {
        webView->setDelegate({});
    }
    loading.hide();
}

// Over the front screen, as the app's other waits for the service: on iPad the whole split view.
void TarotReadingWebViewController::webViewDidStartLoad(ui::WebView&) {
    // Nothing is started when there is no front view.
    if (const auto front = PopUps::currentView()) {
        loading.started(*front->view());
    }
}

void TarotReadingWebViewController::webViewDidFinishLoad(ui::WebView&) {
    loading.finished();
}

void TarotReadingWebViewController::webViewDidFailLoad(ui::WebView& page, const std::string&) {
    // The failure page is shown only when the loading state's failed() answers true.
    if (loading.failed()) {
        page.showFailure(pageFailure);
    }
}
