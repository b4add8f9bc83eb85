#pragma once

#include "AppShellTest.h"

#include <filesystem>
#include <string>
#include <vector>

class UserSpread;

// The app driven along the drawing road: launched with the help guides already seen, so only the
// screens of the road show, with helpers that walk it and read the saved spreads.
class DrawingRoadTest : public AppShellTest {
  protected:
    void launchOn(ui::DeviceKind device);
    // Home -> tarot menu -> Browse.
    void openCategoryPicker();
    // Category row, then the template row of the table.
    void chooseTemplate(std::size_t categoryRow, std::size_t templateRow);
    // Lets the dealing effect finish.
    void settle() { driver->advance(3); }
    // The saved-spread files of the container.
    std::vector<std::filesystem::path> savedSpreadFiles() const;
    foundation::Json savedSpread(std::size_t index = 0) const;
    // The top screen of the front navigation stack; on iPad the master's top or the detail pane.
    template <typename T> std::shared_ptr<T> shown() { return std::dynamic_pointer_cast<T>(frontScreen()); }
    template <typename T> std::shared_ptr<T> detail();
    template <typename T> std::shared_ptr<T> master();
};

#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"

template <typename T> std::shared_ptr<T> DrawingRoadTest::detail() {
    const auto split = std::dynamic_pointer_cast<ui::SplitViewController>(front());
    if (!split) {
        return nullptr;
    }
    auto pane = split->detailViewController();
    if (const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(pane)) {
        pane = navigation->topViewController();
    }
    return std::dynamic_pointer_cast<T>(pane);
}

template <typename T> std::shared_ptr<T> DrawingRoadTest::master() {
    const auto split = std::dynamic_pointer_cast<ui::SplitViewController>(front());
    const auto navigation =
        split ? std::dynamic_pointer_cast<ui::NavigationController>(split->masterViewController()) : nullptr;
    return navigation ? std::dynamic_pointer_cast<T>(navigation->topViewController()) : nullptr;
}
