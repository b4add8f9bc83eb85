#pragma once

#include "platform/testing/AppDriver.h"
#include "standin/StandInService.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A test against the stand-in service: the service on a free port with a fresh database, the app's
// requests pointed at it, and a screen (or none) driven in memory on a fresh container with the
// built bundle and a manual clock.
class ServiceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows `root` (a plain screen when none) as the window's root on a fresh container, runs
    // `prepare` and launches.
    void show(std::shared_ptr<ui::ViewController> root = nullptr,
              ui::DeviceKind device = ui::DeviceKind::IPhone5, const std::function<void()>& prepare = {});
    void logInAsClient();
    void runUntilIdle();
    // The requests of one (view, task) the service received so far.
    std::vector<StandInRequest> requests(const std::string& view, const std::string& task) const;
    static std::string field(const StandInRequest& request, const std::string& name);
    // The front alert's title, or "" when none shows.
    std::string alertTitle() const;
    std::string alertMessage() const;

    // How the device is held when show() launches.
    ui::InterfaceOrientation heldAs = ui::InterfaceOrientation::Portrait;
    StandInService service{{":memory:", PasswordHash::Cost::Minimal, StandInOptions::Journal::Kept}};
    std::unique_ptr<testing::AppDriver> driver;
};
