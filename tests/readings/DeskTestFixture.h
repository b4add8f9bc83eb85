#pragma once

#include "platform/foundation/Json.h"
#include "tests/service/ServiceTestFixture.h"

#include <memory>
#include <string>

class ClientAssignment;
class ClientReadingViewController;
namespace ui {
class NavigationController;
} // namespace ui

// A reader's desk test: a fresh container on the stand-in service, signed in as the demo reader,
// with helpers that put readings on the service as the demo client would.
class DeskTest : public ServiceTest {
  protected:
    void SetUp() override;

    static void signInAs(const std::string& email, const std::string& password);
    static void logInAsReader();
    // A spread reading the demo client orders from the demo reader; answers the reading's id.
    long long orderSpreadReading(const std::string& question, const std::string& cards = "12,-47,3",
                                 unsigned spread = 305, const std::string& numerology = "");
    // Answers the service's JSON answer to one request sent with these credentials and fields.
    foundation::Json send(const std::string& view, const std::string& task,
                          const std::vector<std::pair<std::string, std::string>>& fields,
                          const std::string& email, const std::string& password);
    foundation::Json asReader(const std::string& task,
                              const std::vector<std::pair<std::string, std::string>>& fields);
    foundation::Json asClient(const std::string& view, const std::string& task,
                              const std::vector<std::pair<std::string, std::string>>& fields);
    // Downloads the reader's assignments into the store as the clients list does.
    void downloadAssignments();
    // The stored assignment of that reading.
    static std::shared_ptr<ClientAssignment> stored(long long readingID);
    // Pushes the reading's screen over the test's first screen.
    std::shared_ptr<ClientReadingViewController>
    openReading(const std::shared_ptr<ClientAssignment>& assignment);
    // "word word ..." with `count` words.
    static std::string words(std::size_t count);

    virtual ui::DeviceKind deviceKind() const { return ui::DeviceKind::IPhone5; }
    // The window's root: the test's navigation stack.
    virtual std::shared_ptr<ui::ViewController> rootScreen() const;

    std::shared_ptr<ui::NavigationController> navigation;
};
