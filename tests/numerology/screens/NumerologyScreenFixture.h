#pragma once

#include "platform/foundation/Date.h"
#include "platform/testing/AppDriver.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// Drives a screen of numerology or forecasts in memory with the built bundle (the numerology text
// database among it), a fresh container and a manual clock at noon on 10 June 2026, local time.
class NumerologyScreenFixture : public ::testing::Test {
  public:
    using RootFactory = std::function<std::shared_ptr<ui::ViewController>()>;

  protected:
    static foundation::Date today();

    void TearDown() override;
    // Shows the root that `makeRoot` makes on the device (made at launch, once the device is set)
    // and launches, after running `beforeLaunch` in the new container (to store settings the screen
    // reads on load).
    void show(RootFactory makeRoot, ui::DeviceKind device = ui::DeviceKind::IPhone5);
    // The controller in front: the top of the front navigation stack, the top of a split view's
    // master stack, or the front controller itself.
    std::shared_ptr<ui::ViewController> frontScreen() const;
    template <typename T> std::shared_ptr<T> frontAs() const {
        return std::dynamic_pointer_cast<T>(frontScreen());
    }
    // The title and detail text of a row of the first table shown.
    std::shared_ptr<ui::TableView> table() const;
    // The cell of a row of the first table shown, scrolled into view; null without one.
    std::shared_ptr<ui::TableViewCell> rowCell(std::size_t section, std::size_t row) const;
    std::string rowTitle(std::size_t section, std::size_t row) const;
    std::string rowDetail(std::size_t section, std::size_t row) const;
    std::string headerTitle(std::size_t section) const;
    bool select(std::size_t section, std::size_t row);
    // The front alert's title, or empty.
    std::string alertTitle() const;
    bool tapRightBarButton();

    std::function<void()> beforeLaunch;
    std::unique_ptr<testing::AppDriver> driver;
};
