/*
 * Shows a bundled HTML guide. viewDidLoad adds a web view that fills the root view and loads the
 * resource named by guide, with the bundle's resources as base. Unless a title was set before
 * loading, it titles the screen from the page's title element.
 */
#include "numerology/screens/NumerologyGuideViewController.h"

#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"

void NumerologyGuideViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Numerology Guide: " + guide);
    ui::View& root = *view();
    htmlBox = std::make_shared<ui::WebView>(root.bounds());
    htmlBox->setName("htmlBox");
    // The flexible width and height keep the web view matching the root view's bounds when the
    // root view resizes.
    htmlBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    htmlBox->setBackgroundColor(ui::Color::clearColor());
    root.addSubview(htmlBox);
    const auto path = foundation::Bundle::main().pathForResource(guide, "html");
    const std::string html =
        path ? foundation::FileManager::readFile(*path).value_or(std::string()) : std::string();
    htmlBox->loadHTMLString(html, foundation::Container::shared().bundleResources().string());
    // The bar above the page names it as the page names itself.
    if (title().empty()) {
        setTitle(titleOfPage(html));
    }
}

std::string NumerologyGuideViewController::titleOfPage(const std::string& html) {
    constexpr std::string_view open = "<title>";
    const auto start = html.find(open);
    // The closing tag is looked for only after the opening one; a missing opening or closing tag
    // gives an empty title.
    const auto end = start == std::string::npos ? start : html.find("</title>", start);
    if (end == std::string::npos) {
        return "";
    }
    // For "<title>Essence</title>", start is 0 and end is 14, so substr(7, 7) gives "Essence".
    return html.substr(start + open.size(), end - start - open.size());
}
