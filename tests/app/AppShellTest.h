#pragma once

#include "app/shell/AppDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/testing/AppDriver.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A test of the app shell: the real application delegate driven in memory on a chosen device, a
// fresh container, the built bundle and a manual clock standing at a local time in London. Log
// lines are collected for the test to read.
class AppShellTest : public ::testing::Test {
  protected:
    // 2026-06-10 11:00 in London.
    static foundation::Date startDate();

    void SetUp() override;
    void TearDown() override;

    // Makes the driver (and with it the container); launch() follows once the test has prepared
    // what the launch should find. The bundle is the built one unless another is given; the device
    // is held as it usually is (the iPad on its side) unless told otherwise.
    void start(ui::DeviceKind device = ui::DeviceKind::IPhone5, const std::filesystem::path& bundle = {},
               std::optional<ui::InterfaceOrientation> held = std::nullopt);
    void launch(const foundation::Json& launchOptions = foundation::Json::object());
    void startAndLaunch(ui::DeviceKind device = ui::DeviceKind::IPhone5,
                        std::optional<ui::InterfaceOrientation> held = std::nullopt) {
        start(device, {}, held);
        launch();
    }

    ui::Application& application() { return driver->application(); }
    std::shared_ptr<ui::ViewController> front() { return driver->window().frontController(); }
    template <typename T> std::shared_ptr<T> frontAs() { return std::dynamic_pointer_cast<T>(front()); }
    // The top of the front navigation stack (of a split view's master), or the front controller.
    std::shared_ptr<ui::ViewController> frontScreen();
    bool homeShows();
    std::vector<std::string> logLines();
    bool logged(const std::string& part);
    // Analytics events as "category/action/label".
    std::vector<std::string> events();
    // Scrolls the table holding the named view (a cell or a control in one) until its row shows,
    // as a person would, then taps the view.
    bool tapInTable(std::string_view name);
    // Leaves for the Home screen and comes back.
    void backgroundAndReturn();

    std::shared_ptr<AppDelegate> delegate;
    std::unique_ptr<testing::AppDriver> driver;

  private:
    std::mutex logMutex;
    std::vector<std::string> lines;
};
