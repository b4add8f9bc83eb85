/*
 * Helpers for the drawing-road tests: launching the app with its help pages already marked seen,
 * walking from the tarot menu to a spread template, and reading the saved spread files from the
 * container's TarotSpreads folder, first as a sorted list of paths and then as parsed JSON.
 */
#include "DrawingRoadTest.h"

#include "app/HelpPopUpViewController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"

#include <algorithm>

void DrawingRoadTest::launchOn(ui::DeviceKind device) {
    start(device);
    // The pages are marked seen between start and launch, so no help pop-up covers the road's
    // screens once the app is up.
    for (const char* page : {"Welcome", "Tarot", "CardPicker", "Spreads", "CardGuide"}) {
        HelpPopUpViewController::setPageHelperHasBeenSeen(page);
    }
    launch();
}

void DrawingRoadTest::openCategoryPicker() {
    ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
    ASSERT_TRUE(driver->selectRow("tarotMenuTable", 0, 0)) << driver->lastError();
}

void DrawingRoadTest::chooseTemplate(std::size_t categoryRow, std::size_t templateRow) {
    ASSERT_TRUE(driver->selectRow("categoryPicker", 0, categoryRow)) << driver->lastError();
    ASSERT_TRUE(driver->selectRow("spreadsTable", 0, templateRow)) << driver->lastError();
}

std::vector<std::filesystem::path> DrawingRoadTest::savedSpreadFiles() const {
    const auto folder = foundation::Container::shared().documents() / "TarotSpreads";
    std::vector<std::filesystem::path> files;
    for (const auto& name : foundation::FileManager::contentsOfDirectory(folder)) {
        if (name.ends_with(".spread")) {
            files.push_back(folder / name);
        }
    }
    // Sorting by path keeps an index into this list stable between calls.
    std::sort(files.begin(), files.end());
    return files;
}

foundation::Json DrawingRoadTest::savedSpread(std::size_t index) const {
    const auto files = savedSpreadFiles();
    if (index >= files.size()) {
        // An index past the end gives an empty Json, while an unreadable file or bad JSON gives an
        // empty object.
        return {};
    }
    return foundation::parseJson(foundation::FileManager::readFile(files[index]).value_or("{}"))
        .value_or(foundation::Json::object());
}
