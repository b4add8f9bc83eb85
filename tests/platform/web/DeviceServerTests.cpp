#include <gtest/gtest.h>

#include <httplib.h>

#include <future>

#include "platform/foundation/Container.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CloudDocumentStore.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontFamily.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/web/DeviceServer.h"

using namespace ui;
using foundation::Json;

namespace {

const std::string onePixelPNG("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
                              "\0\0\0\rIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4\0\0\0\0IEND\xae\x42\x60\x82",
                              67);

// A screen with a counter button and a picture.
class CounterScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        label = std::make_shared<Label>(Rect{10, 10, 200, 30}, "0");
        label->setName("count");
        view()->addSubview(label);
        button = Button::make(ButtonType::System, {10, 50, 100, 40});
        button->setTitle("Add");
        button->addAction(ControlEvent::TouchUpInside, [this](Control&) { label->setText(std::to_string(++count)); });
        view()->addSubview(button);
        picture = std::make_shared<ImageView>(Image::fromData(onePixelPNG));
        view()->addSubview(picture);
    }
    std::shared_ptr<Label> label;
    std::shared_ptr<Button> button;
    std::shared_ptr<ImageView> picture;
    int count = 0;
};

// Writes down the availability the store reports.
class AvailabilityRecorder final : public services::CloudDocumentStoreDelegate {
public:
    void cloudStoreAvailabilityChanged(bool available, const std::string&,
                                       const std::optional<std::filesystem::path>&) override
    {
        reports.push_back(available);
    }
    std::vector<bool> reports;
};

class DeviceServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver.launch();
        ASSERT_TRUE(server.start());
        host = "127.0.0.1:" + std::to_string(server.port());
    }
    void TearDown() override { server.stop(); }

    // Runs the main loop while `client` talks to the server from another thread.
    template <typename F> auto whileLoopRuns(F client)
    {
        auto future = std::async(std::launch::async, [&] {
            auto result = client();
            foundation::RunLoop::main().post([] { foundation::RunLoop::main().stop(); });
            return result;
        });
        foundation::RunLoop::main().run();
        return future.get();
    }

    httplib::Headers authorised() const { return {{"X-Morvane-Token", server.token()}, {"Host", host}}; }

    std::shared_ptr<CounterScreen> screen = std::make_shared<CounterScreen>();
    AppDriver driver{std::make_shared<SingleScreenDelegate>(screen)};
    DeviceServer server{driver.application(), DeviceServerOptions{0, "test-token"}};
    std::string host;
};

} // namespace

TEST_F(DeviceServerTest, RefusesRequestsWithoutTheTokenOrFromElsewhere)
{
    struct Case {
        const char* name;
        std::string path;
        httplib::Headers headers;
        int status;
    };
    std::vector<Case> cases = {
        {"no token", "/api/screen", {{"Host", host}}, 401},
        {"wrong token", "/api/screen", {{"Host", host}, {"X-Morvane-Token", "nope"}}, 401},
        {"token in the address", "/api/screen?token=test-token", {{"Host", host}}, 200},
        {"foreign origin", "/api/screen", {{"Host", host}, {"X-Morvane-Token", "test-token"}, {"Origin", "http://evil.example"}}, 403},
        {"own origin", "/api/screen", {{"Host", host}, {"X-Morvane-Token", "test-token"}, {"Origin", "http://" + host}}, 200},
        {"other host", "/api/screen", {{"Host", "evil.example:" + std::to_string(server.port())}, {"X-Morvane-Token", "test-token"}}, 403},
        {"page without token", "/", {{"Host", host}}, 401},
        {"page", "/?token=test-token", {{"Host", host}}, 200},
    };
    auto statuses = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<int> out;
        for (auto& c : cases) {
            auto res = client.Get(c.path, c.headers);
            out.push_back(res ? res->status : -1);
        }
        return out;
    });
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(statuses[i], cases[i].status) << cases[i].name;
}

TEST_F(DeviceServerTest, AnEventIsAnsweredWithTheNewScreen)
{
    auto buttonID = screen->button->viewID();
    auto answers = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<std::pair<int, std::string>> out;
        for (std::string body : {Json{{"type", "tap"}, {"id", buttonID}}.dump(), std::string("not json"),
                                 Json{{"type", "tap"}, {"id", 999999}}.dump()}) {
            auto res = client.Post("/api/event", authorised(), body, "application/json");
            out.emplace_back(res ? res->status : -1, res ? res->body : "");
        }
        return out;
    });
    ASSERT_EQ(answers[0].first, 200);
    EXPECT_NE(answers[0].second.find("\"text\":\"1\""), std::string::npos);
    EXPECT_EQ(screen->count, 1);
    EXPECT_EQ(answers[1].first, 400);
    EXPECT_EQ(answers[2].first, 400);
    EXPECT_NE(answers[2].second.find("no such view"), std::string::npos);
}

TEST_F(DeviceServerTest, ServesPicturesOnlyByTheIdsTheTreeHandedOut)
{
    std::string id = std::to_string(screen->picture->image()->id());
    auto unseen = Image::fromData(onePixelPNG); // never in the tree
    auto results = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<int> out;
        auto before = client.Get("/api/image/" + id, authorised());
        out.push_back(before ? before->status : -1);
        client.Get("/api/screen", authorised());
        for (std::string path : {"/api/image/" + id, "/api/image/" + std::to_string(unseen->id()), std::string("/api/image/..%2f..%2fetc%2fpasswd")}) {
            auto res = client.Get(path, authorised());
            out.push_back(res ? res->status : -1);
            if (res && res->status == 200) {
                EXPECT_EQ(res->body, onePixelPNG);
            }
        }
        return out;
    });
    EXPECT_EQ(results, (std::vector<int>{404, 200, 404, 404}));
}

TEST_F(DeviceServerTest, ServesTheTextFamilyTheLayerMeasuresWith)
{
    auto results = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<int> out;
        for (std::string weight : {"light", "regular", "medium", "bold", "italic", "..%2fregular"}) {
            auto res = client.Get("/api/font/" + weight, authorised());
            out.push_back(res ? res->status : -1);
            auto known = fontWeightNamed(weight);
            if (res && known) {
                EXPECT_EQ(res->body, FontFamily::system().typeface(*known).data()) << weight;
            }
        }
        return out;
    });
    EXPECT_EQ(results, (std::vector<int>{200, 200, 200, 200, 404, 404}));
}

TEST_F(DeviceServerTest, ALongPollReturnsOnceTheScreenChanged)
{
    long long version = server.screen()["version"].get<long long>();
    auto buttonID = screen->button->viewID();
    auto polled = whileLoopRuns([&] {
        auto poll = std::async(std::launch::async, [&] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_read_timeout(30, 0);
            auto res = client.Get("/api/screen?since=" + std::to_string(version), authorised());
            return res ? foundation::parseJson(res->body).value_or(Json()) : Json();
        });
        httplib::Client client("127.0.0.1", server.port());
        client.Post("/api/event", authorised(), Json{{"type", "tap"}, {"id", buttonID}}.dump(), "application/json");
        return poll.get();
    });
    EXPECT_GT(polled["version"].get<long long>(), version);
    EXPECT_NE(polled.dump().find("\"text\":\"1\""), std::string::npos);
}

TEST_F(DeviceServerTest, TheICloudSwitchSignsTheDeviceInAndOutAndTheDocumentStoreFollows)
{
    foundation::Container::shared().setICloudSignedIn(true);
    auto store = services::CloudDocumentStore::create([] { return foundation::Container::shared().iCloudContainer(); });
    auto recorder = std::make_shared<AvailabilityRecorder>();
    store->setDelegate(recorder);
    store->setUp("TEAM.com.morvane.Morvane");
    foundation::RunLoop::main().runUntilIdle();
    store->stopWatching(); // only the switch may tell it now
    ASSERT_TRUE(store->isAvailable());

    auto answers = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<std::pair<int, Json>> out;
        for (const Json& event : {Json{{"type", "icloud"}, {"signedIn", false}}, Json{{"type", "icloud"}},
                                  Json{{"type", "icloud"}, {"signedIn", "yes"}}}) {
            auto res = client.Post("/api/event", authorised(), event.dump(), "application/json");
            out.emplace_back(res ? res->status : -1, res ? foundation::parseJson(res->body).value_or(Json()) : Json());
        }
        return out;
    });
    ASSERT_EQ(answers[0].first, 200);
    EXPECT_EQ(answers[0].second["iCloudSignedIn"], false);
    EXPECT_FALSE(foundation::Container::shared().isICloudSignedIn());
    EXPECT_FALSE(store->isAvailable());
    EXPECT_EQ(recorder->reports, std::vector<bool>{false});
    for (std::size_t i : {1, 2}) {
        EXPECT_EQ(answers[i].first, 400) << answers[i].second.dump();
        EXPECT_NE(foundation::jsonText(answers[i].second["error"]).find("signedIn"), std::string::npos);
    }

    ASSERT_TRUE(driver.setICloudSignedIn(true)) << driver.lastError();
    EXPECT_TRUE(foundation::Container::shared().iCloudContainer().has_value());
    EXPECT_EQ(recorder->reports, (std::vector<bool>{false, true}));
    EXPECT_EQ(server.screen()["iCloudSignedIn"], true);
}

TEST_F(DeviceServerTest, HandsTheWidgetPageToThePageOnlyWhenItIsALoopbackAddress)
{
    EXPECT_FALSE(server.screen().contains("widgetPage"));
    struct Case {
        const char* address;
        bool handed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:4321/?token=w1", true},
        {"http://127.0.0.1:4321", true},
        {"http://evil.example:4321/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1:80@evil.example/", false},
        {"https://127.0.0.1:4321/", false},
        {"http://127.0.0.1:/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server.setWidgetPage(c.address), c.handed) << c.address;
        Json screen = server.screen();
        EXPECT_EQ(foundation::jsonText(screen["widgetPage"]), c.handed ? c.address : "") << c.address;
    }
}
