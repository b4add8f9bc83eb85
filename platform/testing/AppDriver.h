#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/testing/SharedContainerScope.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventDispatcher.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace testing {

// Where and when a driven app runs. An empty container means a fresh temporary folder (removed
// afterwards); an empty bundle keeps the bundle folder already configured.
struct DriverOptions {
    ui::DeviceKind device = ui::DeviceKind::IPhone5;
    // How the device is held at start; the interface turns as the screens on show allow.
    ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait;
    // The manual clock's start; the clock only moves through advance().
    foundation::Date now = foundation::Date(1781085600); // 2026-06-10 10:00:00 UTC
    std::filesystem::path container;
    std::filesystem::path bundle;
};

// Runs an app in memory for tests, without a browser: builds the application on the chosen
// device, orientation, clock and container, finds views by name or text, taps, types, picks rows,
// answers alerts, sends life-cycle, outside and device events (iCloud sign-in), delivers the shared
// schedule's local notifications from launch on, runs the main loop until idle and moves the
// clock. Every action goes through the same event path as the device page and is followed by
// runUntilIdle(). Reads the same encoded screen the page draws. Main thread only.
class AppDriver {
  public:
    explicit AppDriver(std::shared_ptr<ui::ApplicationDelegate> delegate, DriverOptions options = {});
    AppDriver(const AppDriver&) = delete;
    AppDriver& operator=(const AppDriver&) = delete;
    ~AppDriver();

    ui::Application& application() { return *app_; }
    ui::Window& window() { return *app_->window(); }
    ui::EventDispatcher& events() { return events_; }
    const std::filesystem::path& containerRoot() const { return container_; }

    void launch(const foundation::Json& launchOptions = foundation::Json::object());
    void runUntilIdle();
    // Moves the manual clock on, firing timers on the way.
    void advance(double seconds);

    // The first shown view whose name, or else whose text or title, is `key` (depth first, front
    // most last wins ties by being searched first).
    std::shared_ptr<ui::View> find(std::string_view key) const;
    template <typename T> std::shared_ptr<T> find(std::string_view key) const {
        return std::dynamic_pointer_cast<T>(find(key));
    }
    std::shared_ptr<ui::View> findByName(std::string_view name) const;
    std::shared_ptr<ui::View> findByText(std::string_view text) const;

    // Actions answer whether they were applied; lastError() says why not.
    bool tap(std::string_view key);
    bool tap(ui::View& view);
    // Replaces the whole text at once (the `text` event).
    bool type(std::string_view key, const std::string& text);
    // Types `text` key by key at the end of what the input holds, as the device page sends a
    // person's keys: one event, each character its own replacement, so that a key the input
    // refuses alone has no effect. False only when the input takes no typing.
    bool typeKeys(std::string_view key, const std::string& text);
    // Pastes `text` at the end of what the input holds: one replacement, taken or refused whole.
    bool paste(std::string_view key, const std::string& text);
    bool pressReturn(std::string_view key);
    bool selectRow(std::string_view tableKey, std::size_t section, std::size_t row);
    bool deleteRow(std::string_view tableKey, std::size_t section, std::size_t row);
    bool insertRow(std::string_view tableKey, std::size_t section, std::size_t row);
    bool moveRow(std::string_view tableKey, std::size_t section, std::size_t row, std::size_t toRow);
    bool swipe(std::string_view key, std::string_view direction);
    std::shared_ptr<ui::AlertView> alert() const { return events_.frontAlert(); }
    bool answerAlert(long buttonIndex);
    bool answerAlert(std::string_view buttonTitle);
    bool send(const foundation::Json& event);
    // Chooses a file in the dialog of the file chooser button named or showing `key`, as the
    // device page uploads it.
    bool upload(std::string_view key, std::string bytes);

    void background() { send({{"type", "app"}, {"action", "background"}}); }
    void foreground() { send({{"type", "app"}, {"action", "foreground"}}); }
    bool openURL(const std::string& url) { return send({{"type", "url"}, {"url", url}}); }
    bool push(const foundation::Json& payload) { return send({{"type", "push"}, {"payload", payload}}); }
    bool rotate(std::string_view orientation) {
        return send({{"type", "orientation"}, {"value", orientation}});
    }
    bool shake() { return send({{"type", "shake"}}); }
    bool setICloudSignedIn(bool signedIn) { return send({{"type", "icloud"}, {"signedIn", signedIn}}); }

    foundation::Json screen() const;
    // The screen's view tree as indented text (see ViewEncoder::describe).
    std::string screenText() const;
    const std::string& lastError() const { return lastError_; }

  private:
    bool sendTo(std::string_view key, foundation::Json event);

    std::unique_ptr<TemporaryFolder> ownedContainer_;
    std::filesystem::path container_;
    std::unique_ptr<ui::Application> app_;
    ui::EventDispatcher events_;
    SharedContainerScope containerScope_;
    std::string lastError_;
};

} // namespace testing
