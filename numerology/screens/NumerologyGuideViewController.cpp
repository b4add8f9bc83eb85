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
    htmlBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    htmlBox->setBackgroundColor(ui::Color::clearColor());
    root.addSubview(htmlBox);
    const auto path = foundation::Bundle::main().pathForResource(guide, "html");
    const std::string html =
        path ? foundation::FileManager::readFile(*path).value_or(std::string()) : std::string();
    htmlBox->loadHTMLString(html, foundation::Container::shared().bundleResources().string());
}
