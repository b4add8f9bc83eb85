#include "tests/service/ServiceTestFixture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/ViewController.h"
#include "readings/TarotReadings.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "tests/TestPaths.h"

void ServiceTest::SetUp() {
    foundation::RunLoop::main().reset();
    service.start();
    ServiceRequest::setServiceURL(service.url());
    TarotReadings::getInstance().reset();
    TarotReadings::getInstance().removeReadingsObserver();
}

void ServiceTest::TearDown() {
    // Draining first lets answers still queued by the test land while the driver and the service
    // address still exist.
    foundation::RunLoop::main().runUntilIdle();
    driver.reset();
    ServiceRequest::setServiceURL("");
    foundation::RunLoop::main().reset();
}

void ServiceTest::show(std::shared_ptr<ui::ViewController> root, ui::DeviceKind device,
                       const std::function<void()>& prepare) {
    if (!root) {
        root = std::make_shared<ui::ViewController>();
    }
    testing::DriverOptions options;
    options.device = device;
    options.orientation = heldAs;
    options.bundle = test_paths::bundleDir();
    // The old driver is destroyed before the new one is made, so two drivers never exist at once.
    driver.reset();
    driver =
        std::make_unique<testing::AppDriver>(std::make_shared<testing::SingleScreenDelegate>(root), options);
    // prepare runs after the driver is made and before launch, so the settings it saves are in
    // place when the first screen loads.
    if (prepare) {
        prepare();
    }
    driver->launch();
}

void ServiceTest::logInAsClient() {
    UserAccount::setMorvaneUserAccountEmailAddr(StandInService::demoClientEmail);
    UserAccount::setMorvaneUserAccountPassword(StandInService::demoClientPassword);
}

void ServiceTest::runUntilIdle() {
    foundation::RunLoop::main().runUntilIdle();
}

std::vector<StandInRequest> ServiceTest::requests(const std::string& view, const std::string& task) const {
    std::vector<StandInRequest> found;
    for (auto& request : service.journal()) {
        if (request.view == view && request.task == task) {
            found.push_back(request);
        }
    }
    return found;
}

std::string ServiceTest::field(const StandInRequest& request, const std::string& name) {
    const auto found = request.fields.find(name);
    // A missing field reads as "<absent>", so tests can tell it apart from an empty value.
    return found == request.fields.end() ? "<absent>" : found->second;
}

std::string ServiceTest::alertTitle() const {
    // Empty when no driver exists or no alert is up.
    const auto alert = driver ? driver->alert() : nullptr;
    return alert ? alert->title() : std::string();
}

std::string ServiceTest::alertMessage() const {
    const auto alert = driver ? driver->alert() : nullptr;
    return alert ? alert->message() : std::string();
}
