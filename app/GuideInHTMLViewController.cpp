/*
 * Shows a bundled HTML guide in a web view, with the navigation bar visible. The screen is
 * recorded and titled once, on load. Each appearance reads the guide file again and loads it with
 * the bundle's resource folder as its base, so relative images and styles resolve there.
 */
#include "app/GuideInHTMLViewController.h"

#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

namespace {

using ui::isPad;

} // namespace

std::string GuideInHTMLViewController::guideHTML(const std::string& file) {
    const auto path = foundation::Bundle::main().pathForResource(file, "html");
    // A missing resource and an unreadable file both give an empty string, which loads as an empty
    // page.
    return path ? foundation::FileManager::readFile(*path).value_or(std::string()) : std::string();
}

void GuideInHTMLViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Guide: " + guideTitle);
    setTitle(guideTitle);
}

void GuideInHTMLViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    // On an iPad the web view is 703 points wide; elsewhere it takes the view's width.
    width = isPad() ? 703 : root.bounds().width();
    if (!htmlBox) {
        // The view already lies below the navigation bar.
        htmlBox = std::make_shared<ui::WebView>(ui::Rect{0, 0, width, root.bounds().height()});
        htmlBox->setName("htmlBox");
        htmlBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        htmlBox->setDelegate(std::dynamic_pointer_cast<GuideInHTMLViewController>(shared_from_this()));
        root.addSubview(htmlBox);
    }
    htmlBox->setBackgroundColor(ui::Color::clearColor());
    htmlBox->loadHTMLString(guideHTML(guideFile), foundation::Container::shared().bundleResources().string());
}
