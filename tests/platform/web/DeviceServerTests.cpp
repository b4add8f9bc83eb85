/*
 * Drives the device server end to end. Each test launches the app on a CounterScreen through
 * AppDriver and starts a DeviceServer on a free port with the token "test-token". It then talks to
 * the server through an HTTP client or raw sockets on a second thread while the main run loop
 * runs, because events and screen encoding are handled on that loop. The tests cover token, origin
 * and host checks, event and upload handling and their errors, the relaunch handoff, image and
 * font serving, long-poll waiting and limits, slow or kept-alive connections, stopping, and how
 * often the screen is encoded while pages wait.
 */
#include "platform/foundation/Container.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CloudDocumentStore.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileChooserButton.h"
#include "platform/ui/FontFamily.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/web/DeviceServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace ui;
using foundation::Json;

namespace {

// The length is given explicitly because the literal holds NUL bytes, and building the string from
// the pointer alone would stop at the first of them.
const std::string
    onePixelPNG("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
                "\0\0\0\rIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4\0\0\0\0IEND\xae\x42\x60\x82",
                67);

// A screen with a counter button and a picture.
class CounterScreen : public ViewController {
  public:
    // Tapping the button raises count and sets the label to the new value, so one tap shows in the
    // next encoded screen as "text":"1".
    void viewDidLoad() override {
        label = std::make_shared<Label>(Rect{10, 10, 200, 30}, "0");
        label->setName("count");
        view()->addSubview(label);
        button = Button::make(ButtonType::System, {10, 50, 100, 40});
        button->setTitle("Add");
        button->addAction(ControlEvent::TouchUpInside,
                          [this](Control&) { label->setText(std::to_string(++count)); });
        view()->addSubview(button);
        picture = std::make_shared<ImageView>(Image::fromData(onePixelPNG));
        view()->addSubview(picture);
        chooser = std::make_shared<FileChooserButton>(Rect{10, 100, 100, 40});
        // Each chosen file's bytes are appended in the order they arrive, so a test can check how
        // many arrived and compare their content.
        chooser->onFileChosen = [this](std::string bytes) { files.push_back(std::move(bytes)); };
        view()->addSubview(chooser);
    }
    std::shared_ptr<Label> label;
    std::shared_ptr<Button> button;
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<FileChooserButton> chooser;
    std::vector<std::string> files;
    int count = 0;
};

// Counts how often the screen is encoded.
class CountingView : public View {
  public:
    CountingView() : View(Rect{0, 0, 10, 10}) {}
    // The counter is atomic because encoding runs on the main loop while the client thread reads
    // the count. It is mutable because encode is const.
    void encode(ViewEncoder& encoder) const override {
        View::encode(encoder);
        ++encodes;
    }
    mutable std::atomic<int> encodes = 0;
};

// Writes down the availability the store reports.
class AvailabilityRecorder final : public services::CloudDocumentStoreDelegate {
  public:
    // Only the availability flag is kept, in the order the store reports it.
    void cloudStoreAvailabilityChanged(bool available, const std::string&,
                                       const std::optional<std::filesystem::path>&) override {
        reports.push_back(available);
    }
    std::vector<bool> reports;
};

using Clock = std::chrono::steady_clock;

// A client socket that sends exactly what a test says, however slowly or partly.
class RawConnection {
  public:
    // The socket connects to the loopback address at construction. If connect fails, connected_
    // stays false and every send returns false without writing.
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = ::connect(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // MSG_NOSIGNAL makes a write to a connection the server has closed fail with an error instead
    // of raising SIGPIPE. A partial write also counts as failure, which is how the slow-sender
    // test learns that the server cut a connection.
    bool send(const std::string& bytes) {
        return connected_ && ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                 static_cast<ssize_t>(bytes.size());
    }
    // The status of the next answer, reading it whole; 0 when none came within `limit`.
    int readAnswer(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        // An answer counts as whole once the header end is buffered, plus the Content-Length body
        // if that header comes before the header end. The status is read at offset 9, just past
        // "HTTP/1.1 ". The answer is then erased so the next call sees the next one. For example,
        // "HTTP/1.1 100 Continue\r\n\r\n" has no length, so the body is 0 and the call returns
        // 100.
        auto until = Clock::now() + limit;
        while (true) {
            auto end = received_.find("\r\n\r\n");
            if (end != std::string::npos) {
                auto length = received_.find("Content-Length: ");
                std::size_t body = length < end ? std::stoul(received_.substr(length + 16)) : 0;
                if (received_.size() >= end + 4 + body) {
                    int status = std::atoi(received_.c_str() + 9);
                    received_.erase(0, end + 4 + body);
                    return status;
                }
            }
            // receive returns false on timeout or a closed connection, and either one makes the
            // answer 0.
            if (!receive(until))
                return 0;
        }
    }

  private:
    // The time left is clamped at 0, so a limit of 0 only reads what has already arrived. Once
    // recv reports end of stream or an error, closed_ stays set and later calls return false
    // without polling.
    bool receive(Clock::time_point until) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd fd{socket_.get(), POLLIN, 0};
        if (closed_ || ::poll(&fd, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0)
            return false;
        char buffer[4096];
        ssize_t count = ::recv(socket_.get(), buffer, sizeof buffer, 0);
        closed_ = count <= 0;
        if (count > 0)
            received_.append(buffer, static_cast<std::size_t>(count));
        return count > 0;
    }

    foundation::FileDescriptor socket_;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

class DeviceServerTest : public ::testing::Test {
  protected:
    // The app is launched before the server starts, so the server has a screen to encode from its
    // first request. host carries the port the server picked and is sent as the Host header.
    void SetUp() override {
        driver.launch();
        ASSERT_TRUE(server.start());
        host = "127.0.0.1:" + std::to_string(server.port());
    }
    void TearDown() override { server.stop(); }

    // Runs the main loop while `client` talks to the server from another thread.
    template <typename F> auto whileLoopRuns(F client) {
        // The client runs on its own thread and posts a stop to the main loop when it is done, so
        // run() returns only after every request the client made was handled on the loop.
        auto future = std::async(std::launch::async, [&] {
            auto result = client();
            foundation::RunLoop::main().post([] { foundation::RunLoop::main().stop(); });
            return result;
        });
        foundation::RunLoop::main().run();
        return future.get();
    }

    // These headers pass both the token check and the host check.
    httplib::Headers authorised() const { return {{"X-Morvane-Token", server.token()}, {"Host", host}}; }
    std::string request(const std::string& path) const {
        return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nX-Morvane-Token: " + server.token() +
               "\r\n\r\n";
    }
    // The poll asks for changes since the current version, so the server holds it until the screen
    // changes.
    std::string longPoll() {
        return request("/api/screen?since=" + std::to_string(server.screen()["version"].get<long long>()));
    }

    std::shared_ptr<CounterScreen> screen = std::make_shared<CounterScreen>();
    testing::AppDriver driver{std::make_shared<testing::SingleScreenDelegate>(screen)};
    // Port 0 lets the system choose a free port, which server.port() reports after start.
    web::DeviceServer server{driver.application(), web::DeviceServerOptions{0, "test-token"}};
    std::string host;
};

} // namespace

// The token is accepted as a header or in the query. Without it the answer is 401, even for a long
// poll and for the page itself. An Origin or Host that names another host gets 403.
TEST_F(DeviceServerTest, RefusesRequestsWithoutTheTokenOrFromElsewhere) {
    struct Case {
        const char* name;
        std::string path;
        httplib::Headers headers;
        int status;
    };
    std::vector<Case> cases = {
        {"no token", "/api/screen", {{"Host", host}}, 401},
        {"long poll without token", "/api/screen?since=1000000", {{"Host", host}}, 401},
        {"wrong token", "/api/screen", {{"Host", host}, {"X-Morvane-Token", "nope"}}, 401},
        {"token in the address", "/api/screen?token=test-token", {{"Host", host}}, 200},
        {"foreign origin",
         "/api/screen",
         {{"Host", host}, {"X-Morvane-Token", "test-token"}, {"Origin", "http://evil.example"}},
         403},
        {"own origin",
         "/api/screen",
         {{"Host", host}, {"X-Morvane-Token", "test-token"}, {"Origin", "http://" + host}},
         200},
        {"other host",
         "/api/screen",
         {{"Host", "evil.example:" + std::to_string(server.port())}, {"X-Morvane-Token", "test-token"}},
         403},
        {"page without token", "/", {{"Host", host}}, 401},
        {"page", "/?token=test-token", {{"Host", host}}, 200},
    };
    // All requests go in order over one client, and each status is recorded in case order, or -1
    // if no answer came.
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

TEST_F(DeviceServerTest, AnEventIsAnsweredWithTheNewScreen) {
    auto buttonID = screen->button->viewID();
    auto answers = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<std::pair<int, std::string>> out;
        // The id is 200000 nested brackets deep, past the server's nesting limit, so parsing must
        // refuse it with 400 rather than descend through all of it.
        const std::string deep =
            "{\"type\":\"tap\",\"id\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
        for (std::string body : {Json{{"type", "tap"}, {"id", buttonID}}.dump(), std::string("not json"),
                                 Json{{"type", "tap"}, {"id", 999999}}.dump(), deep,
                                 std::string(R"({"type":"value","id":1e300})")}) {
            auto res = client.Post("/api/event", authorised(), body, "application/json");
            out.emplace_back(res ? res->status : -1, res ? res->body : "");
        }
        return out;
    });
    ASSERT_EQ(answers[0].first, 200);
    EXPECT_NE(answers[0].second.find("\"text\":\"1\""), std::string::npos);
    // Only the first, well-formed tap reached the button. The other four bodies are rejected
    // before acting on anything.
    EXPECT_EQ(screen->count, 1);
    EXPECT_EQ(answers[1].first, 400);
    EXPECT_EQ(answers[2].first, 400);
    EXPECT_NE(answers[2].second.find("no such view"), std::string::npos);
    EXPECT_EQ(answers[3].first, 400) << "nested past the limit";
    EXPECT_EQ(answers[4].first, 400) << "an id out of range";
    EXPECT_NE(answers[4].second.find("no such view"), std::string::npos);
}

// A chosen file arrives byte for byte, however many reads its body takes; one past the limit, or
// for a view that is no file chooser, reaches nothing.
TEST_F(DeviceServerTest, AnUploadReachesItsChooserWholeOrNotAtAll) {
    // 3 << 20 is 3145728 bytes. Byte i is (i*7919)>>5 cut to a char, so a lost, repeated or
    // reordered read would change the content.
    std::string photo(3 << 20, '\0');
    for (std::size_t i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>((i * 7919) >> 5);
    const auto chooser = std::to_string(screen->chooser->viewID());
    const auto answers = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<int> out;
        for (const auto& [path, body] :
             {std::pair{chooser, photo},
              std::pair{chooser, std::string(FileChooserButton::maximumFileBytes + 1, 'x')},
              std::pair{std::to_string(screen->button->viewID()), photo}}) {
            auto res = client.Post("/api/upload/" + path, authorised(), body, "application/octet-stream");
            out.push_back(res ? res->status : -1);
        }
        return out;
    });
    // The first upload arrives (200). One byte past maximumFileBytes is refused with 413, and a
    // button's id is refused with 400.
    EXPECT_EQ(answers, (std::vector<int>{200, 413, 400}));
    ASSERT_EQ(screen->files.size(), 1u);
    EXPECT_TRUE(screen->files[0] == photo) << "the file arrived changed";
}

// The page quits the app and starts it again by a URL or a push: the request is checked, answered,
// and only then handed to the program, which ends the process.
TEST_F(DeviceServerTest, ARelaunchIsCheckedAnsweredAndThenHandedOn) {
    const auto post = [&](const std::vector<Json>& events) {
        return whileLoopRuns([&] {
            httplib::Client client("127.0.0.1", server.port());
            std::vector<int> out;
            for (const auto& event : events) {
                auto res = client.Post("/api/event", authorised(), event.dump(), "application/json");
                out.push_back(res ? res->status : -1);
            }
            return out;
        });
    };
    // With no relaunch handler set, even a plain relaunch is refused with 400.
    EXPECT_EQ(post({{{"type", "relaunch"}}}), std::vector<int>{400}) << "a program that cannot start again";

    std::vector<web::DeviceRelaunch> asked;
    server.setRelaunchHandler([&asked](const web::DeviceRelaunch& relaunch) { asked.push_back(relaunch); });
    // Refused: an empty url, a url with a newline, a url that is not a string, a payload that is
    // not an object, and a url and payload together. Accepted: a url alone, an object payload
    // alone, or neither.
    const struct {
        Json event;
        int status;
    } cases[] = {
        {{{"type", "relaunch"}, {"url", ""}}, 400},
        {{{"type", "relaunch"}, {"url", "morvane://a\n--data=/"}}, 400},
        {{{"type", "relaunch"}, {"url", 7}}, 400},
        {{{"type", "relaunch"}, {"payload", Json::array({1})}}, 400},
        {{{"type", "relaunch"}, {"url", "morvane://a"}, {"payload", Json::object()}}, 400},
        {{{"type", "relaunch"}, {"url", "morvane://tarot/reading?task=spread&id=4"}}, 200},
        {{{"type", "relaunch"}, {"payload", {{"url", "morvane://account/update"}}}}, 200},
        {{{"type", "relaunch"}}, 200},
    };
    std::vector<Json> events;
    for (const auto& item : cases)
        events.push_back(item.event);
    const auto statuses = post(events);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(statuses[i], cases[i].status) << cases[i].event.dump();
    // The handler is not called while the requests are being answered; it runs only after they
    // have gone out.
    EXPECT_TRUE(asked.empty()) << "not before the answer has left";
    // Advancing the driver runs the queued work, which hands the three accepted relaunches to the
    // handler in the order they were posted.
    driver.advance(1);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].url, "morvane://tarot/reading?task=spread&id=4");
    EXPECT_FALSE(asked[0].payload);
    EXPECT_EQ(asked[1].payload, (Json{{"url", "morvane://account/update"}}));
    EXPECT_TRUE(asked[2].url.empty() && !asked[2].payload);
}

// A page that last saw the process before a relaunch polls with that process's instance and a
// version the new one has not reached: it is answered at once, not after the long poll's wait.
TEST_F(DeviceServerTest, APollFromAnotherInstanceIsAnsweredAtOnce) {
    // instance names this process's run of the server and is compared with the one a poll gives.
    const Json screenNow = server.screen();
    ASSERT_TRUE(screenNow["instance"].is_string());
    const auto polled = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(5, 0);
        // The version asked for is one this process has never reached. Because the instance
        // differs, the server answers at once with the current screen. The 5-second read timeout
        // only bounds a wait.
        auto res = client.Get("/api/screen?since=1000000&instance=before", authorised());
        return res ? foundation::parseJson(res->body).value_or(Json()) : Json();
    });
    EXPECT_EQ(polled.value("instance", ""), screenNow["instance"]);
}

// An image is served only once an encoded screen has listed it. Before /api/screen the fetch gets
// 404 and after it 200. An image never placed in the tree, and an escaped path of "..", both get
// 404.
TEST_F(DeviceServerTest, ServesPicturesOnlyByTheIdsTheTreeHandedOut) {
    std::string id = std::to_string(screen->picture->image()->id());
    auto unseen = Image::fromData(onePixelPNG); // never in the tree
    auto results = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<int> out;
        auto before = client.Get("/api/image/" + id, authorised());
        out.push_back(before ? before->status : -1);
        client.Get("/api/screen", authorised());
        for (std::string path : {"/api/image/" + id, "/api/image/" + std::to_string(unseen->id()),
                                 std::string("/api/image/..%2f..%2fetc%2fpasswd")}) {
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

TEST_F(DeviceServerTest, ServesTheTextFamilyTheLayerMeasuresWith) {
    auto results = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<int> out;
        // The four weights, plus emoji and fallback, are served with the exact bytes FontFamily
        // measures with. Other names, such as italic or an escaped relative path, get 404.
        for (std::string weight :
             {"light", "regular", "medium", "bold", "emoji", "fallback", "italic", "..%2fregular"}) {
            auto res = client.Get("/api/font/" + weight, authorised());
            out.push_back(res ? res->status : -1);
            auto known = fontWeightNamed(weight);
            if (res && known) {
                EXPECT_EQ(res->body, FontFamily::system().typeface(*known).data()) << weight;
            }
            if (res && weight == "emoji") {
                EXPECT_EQ(res->body, FontFamily::system().emoji().data())
                    << "the font emoji are measured with";
            }
            if (res && weight == "fallback") {
                EXPECT_EQ(res->body, FontFamily::system().fallback().data())
                    << "the font Arabic and Hebrew are measured with";
            }
        }
        return out;
    });
    EXPECT_EQ(results, (std::vector<int>{200, 200, 200, 200, 200, 200, 404, 404}));
}

TEST_F(DeviceServerTest, ALongPollReturnsOnceTheScreenChanged) {
    long long version = server.screen()["version"].get<long long>();
    auto buttonID = screen->button->viewID();
    auto polled = whileLoopRuns([&] {
        // The poll runs on its own thread and waits for a version newer than the current one. The
        // tap posted next changes the label, which releases the poll with the new screen. The
        // 30-second timeout only bounds a wait.
        auto poll = std::async(std::launch::async, [&] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_read_timeout(30, 0);
            auto res = client.Get("/api/screen?since=" + std::to_string(version), authorised());
            return res ? foundation::parseJson(res->body).value_or(Json()) : Json();
        });
        httplib::Client client("127.0.0.1", server.port());
        client.Post("/api/event", authorised(), Json{{"type", "tap"}, {"id", buttonID}}.dump(),
                    "application/json");
        return poll.get();
    });
    EXPECT_GT(polled["version"].get<long long>(), version);
    EXPECT_NE(polled.dump().find("\"text\":\"1\""), std::string::npos);
}

TEST_F(DeviceServerTest, TheICloudSwitchSignsTheDeviceInAndOutAndTheDocumentStoreFollows) {
    // The store asks the container for its location through the callback. runUntilIdle lets setUp
    // finish. stopWatching leaves the switch event as the only way the store's availability can
    // change.
    foundation::Container::shared().setICloudSignedIn(true);
    auto store = services::CloudDocumentStore::create(
        [] { return foundation::Container::shared().iCloudContainer(); });
    auto recorder = std::make_shared<AvailabilityRecorder>();
    store->setDelegate(recorder);
    store->setUp("TEAM.com.morvane.Morvane");
    foundation::RunLoop::main().runUntilIdle();
    store->stopWatching(); // only the switch may tell it now
    ASSERT_TRUE(store->isAvailable());

    auto answers = whileLoopRuns([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::vector<std::pair<int, Json>> out;
        // signedIn false is accepted and echoed in the answer. A missing value or a non-boolean
        // one is refused with 400, and the error text names the field.
        for (const Json& event : {Json{{"type", "icloud"}, {"signedIn", false}}, Json{{"type", "icloud"}},
                                  Json{{"type", "icloud"}, {"signedIn", "yes"}}}) {
            auto res = client.Post("/api/event", authorised(), event.dump(), "application/json");
            out.emplace_back(res ? res->status : -1,
                             res ? foundation::parseJson(res->body).value_or(Json()) : Json());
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

    // Signing in again through the driver restores the container, and the store reports true after
    // its earlier false.
    ASSERT_TRUE(driver.setICloudSignedIn(true)) << driver.lastError();
    EXPECT_TRUE(foundation::Container::shared().iCloudContainer().has_value());
    EXPECT_EQ(recorder->reports, (std::vector<bool>{false, true}));
    EXPECT_EQ(server.screen()["iCloudSignedIn"], true);
}

TEST_F(DeviceServerTest, HandsTheWidgetPageToThePageOnlyWhenItIsALoopbackAddress) {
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

// A widget's page goes without the device's controls, which mean nothing to a widget, and carries
// the day on the widget's clock (the driver's, 10 June 2026), which need not be the browser's.
TEST_F(DeviceServerTest, AWidgetsPageCarriesTheDayOnItsClockInsteadOfTheDevicesControls) {
    // A second server in widget mode is built but never started; screen() answers without a start.
    // Its "today" text comes from the driver's clock.
    web::DeviceServer widgetServer{driver.application(),
                                   web::DeviceServerOptions{0, "widget-token", web::DevicePanel::Widget}};
    Json widget = widgetServer.screen();
    EXPECT_EQ(foundation::jsonText(widget["panel"]), "widget");
    EXPECT_EQ(foundation::jsonText(widget["today"]), "Wednesday, June 10, 2026");
    EXPECT_FALSE(widget.contains("iCloudSignedIn"));
    EXPECT_FALSE(widget.contains("biometricEnrolled"));

    Json device = server.screen();
    EXPECT_FALSE(device.contains("panel"));
    EXPECT_FALSE(device.contains("today"));
    EXPECT_TRUE(device.contains("iCloudSignedIn"));
}

// Open pages waiting for the screen, and local processes that send their requests slowly, must not
// leave the page without an answer.
TEST_F(DeviceServerTest, AnswersWhileSlowSendersAndManyLongPollsHoldConnections) {
    // Twenty connections send an unfinished request head and twenty hold long polls, all before
    // the timed request below is made.
    std::vector<std::unique_ptr<RawConnection>> slow, polls;
    std::string poll = longPoll();
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        slow.back()->send("GET /api/screen HTTP/1.1\r\nHost: " + host + "\r\n");
        polls.push_back(std::make_unique<RawConnection>(server.port()));
        polls.back()->send(poll);
    }
    auto [status, waited, slowCut] = whileLoopRuns([&] {
        auto asked = Clock::now();
        httplib::Client client("127.0.0.1", server.port());
        auto res = client.Get("/api/screen", authorised());
        auto waited = Clock::now() - asked;
        // Senders that keep trickling header bytes are cut off all the same.
        auto until = Clock::now() + std::chrono::seconds(10);
        // Every 100 ms each slow connection gets one more header line, and open counts those that
        // still take it. The count reaches 0 once the server has closed them all.
        long open = static_cast<long>(slow.size());
        while (open > 0 && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            open = std::count_if(slow.begin(), slow.end(), [](auto& c) { return c->send("X-Slow: 1\r\n"); });
        }
        return std::tuple(res ? res->status : -1, waited, open == 0);
    });
    EXPECT_EQ(status, 200);
    // Well before the slow senders are cut off (3 s after they began): the answer waited for none.
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_TRUE(slowCut);
    // A read with a limit of 0 takes only what has already arrived. No poll may have an answer,
    // because the screen never changed.
    for (auto& p : polls)
        EXPECT_EQ(p->readAnswer(std::chrono::milliseconds(0)), 0)
            << "a long poll was answered without a change";
}

TEST_F(DeviceServerTest, LongPollsBeyondTheirPlacesAreToldAtOnceToComeBack) {
    std::vector<std::unique_ptr<RawConnection>> polls;
    std::string poll = longPoll();
    // Forty polls open at once. The loop waits until no more than 32 are unanswered, then waits
    // 300 ms more so that any extra answers would show. Exactly 8 get 429 and 32 keep waiting,
    // which shows the server holds up to 32 polls.
    auto statuses = whileLoopRuns([&] {
        for (int i = 0; i < 40; ++i) {
            polls.push_back(std::make_unique<RawConnection>(server.port()));
            polls.back()->send(poll);
        }
        std::vector<int> out(polls.size(), 0);
        auto readAll = [&] {
            for (std::size_t i = 0; i < polls.size(); ++i)
                out[i] = out[i] ? out[i] : polls[i]->readAnswer(std::chrono::milliseconds(0));
        };
        // The bound only keeps a broken server from hanging the test.
        auto until = Clock::now() + std::chrono::seconds(30);
        while (std::count(out.begin(), out.end(), 0) > 32 && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            readAll();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        readAll();
        return out;
    });
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 8);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 32) << "the others still wait";
}

// The start waits for nothing: a page that connects before the server's loop runs is answered, and
// a server stopped as soon as it started still ends (its loop ignores a stop that comes first).
TEST_F(DeviceServerTest, AServerIsAnsweringAndStoppableFromItsStart) {
    // Even rounds stop the server right after start. Odd rounds send a request at once. Either way
    // no round may hang or go unanswered.
    for (int round = 0; round < 20; ++round) {
        web::DeviceServer quick{driver.application(), web::DeviceServerOptions{0, "quick"}};
        ASSERT_TRUE(quick.start());
        if (round % 2 == 0) {
            quick.stop();
            continue;
        }
        const int status = whileLoopRuns([&] {
            httplib::Client client("127.0.0.1", quick.port());
            const auto res =
                client.Get("/api/screen", {{"X-Morvane-Token", "quick"},
                                           {"Host", "127.0.0.1:" + std::to_string(quick.port())}});
            return res ? res->status : -1;
        });
        EXPECT_EQ(status, 200) << "round " << round;
    }
}

TEST_F(DeviceServerTest, ASecondServerCannotTakeThePort) {
    // A server asked for the port the fixture's server already holds fails to start, and
    // startError says the port is in use.
    web::DeviceServer second{driver.application(), web::DeviceServerOptions{server.port(), "other-token"}};
    EXPECT_FALSE(second.start());
    EXPECT_NE(second.startError().find("in use"), std::string::npos) << second.startError();
}

TEST_F(DeviceServerTest, AKeptAliveConnectionServesManyTapsAndDoesNotHoldUpStopping) {
    std::string body = Json{{"type", "tap"}, {"id", screen->button->viewID()}}.dump();
    std::string tap = "POST /api/event HTTP/1.1\r\nHost: " + host + "\r\nX-Morvane-Token: " + server.token() +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\n\r\n" + body;
    RawConnection kept(server.port());
    // Twenty taps on one connection are each answered 200 and each reach the button, so the
    // connection is kept open between requests.
    auto statuses = whileLoopRuns([&] {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) {
            kept.send(tap);
            out.push_back(kept.readAnswer());
        }
        return out;
    });
    EXPECT_EQ(statuses, std::vector<int>(20, 200));
    EXPECT_EQ(screen->count, 20);

    RawConnection slow(server.port());
    // An unfinished request and the idle kept-alive connection are both open when stop is called,
    // yet stop returns within 4 seconds.
    slow.send("GET /api/screen HTTP/1.1\r\n");
    auto asked = Clock::now();
    server.stop();
    // An idle kept-alive connection may wait 5 s for its next request; stopping does not wait for it.
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(4));
}

TEST_F(DeviceServerTest, ARefusedEventsUnreadBodyIsNeverTakenForTheNextRequest) {
    std::string body = Json{{"type", "shake"}}.dump();
    RawConnection connection(server.port());
    // Without the token the event gets 401 before its body is read. The test then expects no
    // answer on the same connection within 1 second, because the server closes it instead of
    // parsing the leftover body as a request.
    connection.send("POST /api/event HTTP/1.1\r\nHost: " + host +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(connection.readAnswer(), 401);
    connection.send(request("/api/screen"));
    EXPECT_EQ(connection.readAnswer(std::chrono::seconds(1)), 0) << "closed, not read on as a request";
}

// A client that asks before it sends its body hears "100 Continue" while its request is read, not
// after it gave up waiting.
TEST_F(DeviceServerTest, AClientAskingBeforeItsBodyIsToldToGoOn) {
    const std::string body = Json{{"type", "shake"}}.dump();
    RawConnection connection(server.port());
    connection.send("POST /api/event HTTP/1.1\r\nHost: " + host + "\r\nX-Morvane-Token: " + server.token() +
                    "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nExpect: 100-continue\r\n\r\n");
    // The interim 100 comes back even though the main loop is not running. Since it has no
    // Content-Length, readAnswer returns it as soon as the header end arrives.
    EXPECT_EQ(connection.readAnswer(), 100);
    connection.send(body);
    // The final answer needs the event handled on the main loop, so this read runs inside
    // whileLoopRuns.
    EXPECT_EQ(whileLoopRuns([&] { return connection.readAnswer(); }), 200);
}

TEST_F(DeviceServerTest, ManyWaitingPagesCostTheMainLoopAboutWhatOneDoes) {
    auto counter = std::make_shared<CountingView>();
    screen->view()->addSubview(counter);
    std::vector<std::unique_ptr<RawConnection>> polls;
    std::string poll = longPoll();
    // The first 300 ms let the twenty polls settle, then encodes are counted over one second. The
    // count must stay below 30 however many pages wait.
    int encodes = whileLoopRuns([&] {
        for (int i = 0; i < 20; ++i) {
            polls.push_back(std::make_unique<RawConnection>(server.port()));
            polls.back()->send(poll);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int before = counter->encodes;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return counter->encodes - before;
    });
    // Each page looking for itself four times a second would be 80.
    EXPECT_LT(encodes, 30);
}

// Only the main loop changes what the app shows: while it runs nothing, a waiting page is answered
// from the screen last encoded, however long it waits, and costs the app no work (nor its user's
// battery). At most the poll's own first encoding may fall in the window.
TEST_F(DeviceServerTest, AnOpenPageOfAnIdleAppCostsTheMainLoopNothing) {
    auto counter = std::make_shared<CountingView>();
    screen->view()->addSubview(counter);
    RawConnection page(server.port());
    std::string poll = longPoll();
    // One waiting page, with the main loop idle for two seconds, may cause at most one encoding.
    int encodes = whileLoopRuns([&] {
        page.send(poll);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int before = counter->encodes;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return counter->encodes - before;
    });
    EXPECT_LE(encodes, 1);
}
