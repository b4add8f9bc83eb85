#include "platform/web/DeviceServer.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/FileChooserButton.h"
#include "platform/ui/FontFamily.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ScreenEncoder.h"
#include "platform/web/DeviceControls.h"
#include "platform/web/DevicePage.h"
#include "platform/web/LoopbackHttpServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <httplib.h>
#include <mutex>
#include <random>
#include <variant>

namespace web {

using foundation::Json;

namespace {

constexpr auto mainThreadWait = std::chrono::seconds(10);
constexpr auto longPollLimit = std::chrono::seconds(25);
// How long a screen encoded while the main loop has run nothing since is answered again as it is.
// Only the loop changes what the app shows, so an idle app's open page costs nothing; the widget
// panel's day alone moves on without it, once a day, and shows within this bound.
constexpr auto idleScreenLimit = std::chrono::seconds(20);
// How often a waiting long poll looks whether the main loop has run anything since the screen was
// last encoded: a change nobody asked for (an answer from the network, a timer) reaches the page
// within about a frame.
constexpr auto longPollLook = std::chrono::milliseconds(16);
// Long polls waiting at once (one per open page); the server has threads for many more, so
// waiting pages never leave a tap without one. Beyond this a poll is refused at once.
constexpr int longPollsAtOnce = 32;
constexpr std::size_t eventBodyLimit = 1 << 20;
// Uploads carry a whole file; every other request stays within the event limit.
constexpr std::size_t bodyLimit = ui::FileChooserButton::maximumFileBytes;

std::string randomToken() {
    std::random_device device;
    std::string token;
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i)
        token.push_back(hex[device() & 0xF]);
    return token;
}

bool sameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void answerJson(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(foundation::dumpJson(body), "application/json");
}

} // namespace

// What the server threads share with the main thread. `application` is only touched on the main
// thread, and only while `alive`.
struct DeviceServer::State {
    ui::Application* application = nullptr;
    // Tells this process's screens from those of the process a relaunch starts on the same port,
    // whose versions begin again.
    const std::string instance = randomToken().substr(0, 12);
    std::string widgetPage; // empty: none
    DevicePanel panel = DevicePanel::Device;
    std::function<void(const DeviceRelaunch&)> relaunch; // main thread only
    bool alive = true;                                   // main thread only
    ui::ImageRegistry images;
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> stopping = false;
    std::atomic<bool> listenEnded = false;
    std::atomic<int> waitingPolls = 0;
    // The screen a long poll last encoded, shared by the others so that many open pages cost the
    // main thread no more than one; and the newest version any request has seen (under `mutex`).
    Json published;
    std::chrono::steady_clock::time_point publishedAt;
    // The main loop's work count as the screen was last encoded, within the block that encodes it.
    std::atomic<unsigned long long> encodedAtWork = 0;
    long long newestVersion = 0;
    bool refreshing = false;
    // Main thread only:
    std::string lastScreen;
    long long version = 0;

    // The widget goes by the day on the device clock (set by --now), which need not be the
    // browser's; the day alone, so the screen's version moves once a day, not every second.
    static void addWidgetPanel(Json& screen) {
        screen["panel"] = "widget";
        screen["today"] =
            foundation::DateFormatter("EEEE, MMMM d, y").stringFromDate(foundation::Date::now());
    }

    Json encodeScreen() {
        encodedAtWork = foundation::RunLoop::main().workDone();
        Json screen = ui::ScreenEncoder::encode(*application, &images);
        if (panel == DevicePanel::Widget)
            addWidgetPanel(screen);
        else
            screen.update(DeviceControls::state());
        if (!widgetPage.empty())
            screen["widgetPage"] = widgetPage;
        std::string text = screen.dump();
        if (text != lastScreen) {
            lastScreen = std::move(text);
            ++version;
        }
        screen["version"] = version;
        screen["instance"] = instance;
        noteVersion();
        return screen;
    }

    // Wakes the long polls when the screen has a new version.
    void noteVersion() {
        {
            std::lock_guard lock(mutex);
            if (version == newestVersion)
                return;
            newestVersion = version;
        }
        changed.notify_all();
    }

    // The screen another poll encoded, unless the screen has changed or the main loop has run
    // anything since (or it is older than the idle limit). Otherwise the caller encodes it and hands
    // it to refreshed(); polls that come meanwhile wait for its screen instead of encoding it again.
    std::optional<Json> recentScreen() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !refreshing || stopping; });
        if (publishedIsCurrent() && published["version"].get<long long>() == newestVersion)
            return published;
        refreshing = true;
        return std::nullopt;
    }

    // Whether the screen a poll published is still what the app shows: the main loop has run
    // nothing since it was encoded (the block that encoded it counts as work once it is done), within
    // the idle limit. Under `mutex`; cheap enough to look at every few milliseconds.
    bool publishedIsCurrent() const {
        return !published.is_null() && foundation::RunLoop::main().workDone() <= encodedAtWork + 1 &&
               std::chrono::steady_clock::now() - publishedAt < idleScreenLimit;
    }

    void refreshed(const std::optional<Json>& screen) {
        {
            std::lock_guard lock(mutex);
            refreshing = false;
            if (screen) {
                published = *screen;
                publishedAt = std::chrono::steady_clock::now();
            }
        }
        changed.notify_all();
    }
};

namespace {

using ScreenPromise = std::shared_ptr<std::promise<std::optional<Json>>>;

// Answers the screen after `turns` more turns of the main loop, so that what an event queued
// has run before the screen is read.
void answerScreenAfter(const std::shared_ptr<DeviceServer::State>& state, const ScreenPromise& promise,
                       int turns) {
    if (!state->alive)
        return promise->set_value(std::nullopt);
    if (turns <= 0)
        return promise->set_value(state->encodeScreen());
    foundation::RunLoop::main().post(
        [state, promise, turns] { answerScreenAfter(state, promise, turns - 1); });
}

// Runs `work` on the main thread and waits for the screen it leaves (or the error it answers);
// nullopt when the loop did not get to it in time or the server is going away.
template <typename Work>
std::optional<Json> onMain(const std::shared_ptr<DeviceServer::State>& state, Work work, int extraTurns = 0) {
    auto promise = std::make_shared<std::promise<std::optional<Json>>>();
    auto future = promise->get_future();
    foundation::RunLoop::main().post([state, promise, work, extraTurns] {
        if (!state->alive)
            return promise->set_value(std::nullopt);
        Json answer = work(*state);
        if (answer.contains("error"))
            return promise->set_value(answer);
        answerScreenAfter(state, promise, extraTurns);
    });
    // Stopping the server must not wait for a main loop that is busy stopping it.
    auto deadline = std::chrono::steady_clock::now() + mainThreadWait;
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (state->stopping || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
    }
    return future.get();
}

// Holds one of the long polls' places while a poll waits.
class PollPlace {
  public:
    explicit PollPlace(std::atomic<int>& waiting) : waiting_(waiting), taken_(++waiting <= longPollsAtOnce) {}
    PollPlace(const PollPlace&) = delete;
    PollPlace& operator=(const PollPlace&) = delete;
    ~PollPlace() { --waiting_; }
    bool taken() const { return taken_; }

  private:
    std::atomic<int>& waiting_;
    bool taken_;
};

// Applies what the user did on the main loop and answers the new screen, or why it was refused.
void answerUserAction(const std::shared_ptr<DeviceServer::State>& state, httplib::Response& res,
                      const std::function<std::string(ui::EventDispatcher&)>& action) {
    auto answer = onMain(
        state,
        [action](DeviceServer::State& s) {
            ui::EventDispatcher app(*s.application);
            std::string error = action(app);
            return error.empty() ? Json::object() : Json{{"error", error}};
        },
        3);
    state->changed.notify_all();
    if (!answer)
        return answerJson(res, 503, {{"error", "the app is busy"}});
    answerJson(res, answer->contains("error") ? 400 : 200, *answer);
}

// Answers the screen once its version passes `since`, or after the long poll's limit. A poll that
// finds no place among those waiting is answered at once when the screen has changed, else told to
// come back.
void answerOnceChanged(const std::shared_ptr<DeviceServer::State>& state, long long since,
                       httplib::Response& res) {
    auto encode = [](DeviceServer::State&) { return Json::object(); };
    PollPlace place(state->waitingPolls);
    auto deadline = std::chrono::steady_clock::now() + longPollLimit;
    while (true) {
        auto screen = state->recentScreen();
        if (!screen) {
            screen = onMain(state, encode);
            state->refreshed(screen);
        }
        if (!screen)
            return answerJson(res, 503, {{"error", "the app is busy"}});
        if ((*screen)["version"].get<long long>() > since || std::chrono::steady_clock::now() >= deadline)
            return answerJson(res, 200, *screen);
        if (!place.taken()) {
            res.set_header("Retry-After", "1");
            return answerJson(res, 429, {{"error", "too many pages are waiting for the screen"}});
        }
        // Until the screen may have changed (a newer version, work of the main loop) or a limit
        // comes, the poll looks without copying the screen, so that a waiting page costs the app
        // nothing while it is idle.
        std::unique_lock lock(state->mutex);
        while (!state->stopping && state->newestVersion <= since && state->publishedIsCurrent() &&
               std::chrono::steady_clock::now() < deadline)
            state->changed.wait_for(lock, longPollLook);
        if (state->stopping)
            return answerJson(res, 503, {{"error", "the device page is stopping"}});
    }
}

// The page's "relaunch" event: {"url": text} or {"payload": object}, or neither.
std::variant<DeviceRelaunch, std::string> readRelaunch(const Json& event) {
    constexpr std::size_t urlLimit = 4096;
    const Json& url = foundation::jsonMember(event, "url");
    const Json& payload = foundation::jsonMember(event, "payload");
    DeviceRelaunch relaunch;
    if (!url.is_null() && !payload.is_null())
        return std::string("relaunch takes a url or a payload, not both");
    if (!url.is_null()) {
        relaunch.url = url.is_string() ? url.get<std::string>() : std::string();
        const bool plain = std::none_of(relaunch.url.begin(), relaunch.url.end(),
                                        [](unsigned char c) { return c < 0x20 || c == 0x7f; });
        if (relaunch.url.empty() || relaunch.url.size() > urlLimit || !plain)
            return std::string("relaunch needs an app URL of one line");
    }
    if (!payload.is_null()) {
        if (!payload.is_object())
            return std::string("the push payload must be a JSON object");
        relaunch.payload = payload;
    }
    return relaunch;
}

// Quits and starts the app again once the event's answer has left: the handler ends this process.
std::string relaunchFromPage(const std::shared_ptr<DeviceServer::State>& state, const Json& event) {
    constexpr double answerLeaves = 0.3;
    if (!state->relaunch)
        return "this device cannot start the app again";
    auto read = readRelaunch(event);
    if (const auto* error = std::get_if<std::string>(&read))
        return *error;
    foundation::RunLoop::main().postAfter(answerLeaves, [state, relaunch = std::get<DeviceRelaunch>(read)] {
        if (state->alive && state->relaunch)
            state->relaunch(relaunch);
    });
    return "";
}

} // namespace

DeviceServer::DeviceServer(ui::Application& application, DeviceServerOptions options)
    : state_(std::make_shared<State>()), server_(std::make_unique<LoopbackHttpServer>()),
      token_(options.token.empty() ? randomToken() : options.token), requestedPort_(options.port) {
    state_->application = &application;
    state_->panel = options.panel;
}

DeviceServer::~DeviceServer() {
    stop();
}

std::string DeviceServer::pageAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

bool DeviceServer::setWidgetPage(const std::string& address) {
    UI_ASSERT_MAIN_THREAD();
    bool taken = isLoopbackPage(address);
    state_->widgetPage = taken ? address : std::string();
    if (!taken)
        foundation::Log::message(
            "The device page leaves out the widget page: not an http://127.0.0.1 address");
    return taken;
}

bool DeviceServer::isLoopbackPage(const std::string& address) {
    // The port must end the authority, so "http://127.0.0.1:80@elsewhere/" is not taken.
    static const std::string prefix = "http://127.0.0.1:";
    if (!address.starts_with(prefix))
        return false;
    std::size_t portEnd = std::min(address.find_first_not_of("0123456789", prefix.size()), address.size());
    std::size_t digits = portEnd - prefix.size();
    return digits > 0 && digits <= 5 &&
           (portEnd == address.size() || address[portEnd] == '/' || address[portEnd] == '?');
}

void DeviceServer::setRelaunchHandler(std::function<void(const DeviceRelaunch&)> handler) {
    UI_ASSERT_MAIN_THREAD();
    state_->relaunch = std::move(handler);
}

Json DeviceServer::screen() {
    UI_ASSERT_MAIN_THREAD();
    return state_->encodeScreen();
}

bool DeviceServer::start() {
    UI_ASSERT_MAIN_THREAD();
    if (thread_.joinable())
        return true;
    installRoutes();
    server_->set_payload_max_length(bodyLimit);
    port_ = server_->bindLoopback(requestedPort_, startError_);
    if (port_ == 0) {
        foundation::Log::message("The device page could not listen on 127.0.0.1:" +
                                 std::to_string(requestedPort_) + ": " + startError_);
        return false;
    }
    // The socket listens from here on: a page that connects now waits in its backlog until the
    // loop takes it, and the start waits for nothing.
    thread_ = std::thread([server = server_.get(), state = state_] {
        server->listen_after_bind();
        state->listenEnded = true;
    });
    return true;
}

void DeviceServer::stop() {
    // The server ignores a stop that comes before its loop runs, and would then listen for ever.
    while (thread_.joinable() && !server_->is_running() && !state_->listenEnded)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    state_->alive = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all(); // long polls give up at once
    server_->stopServing();
    if (thread_.joinable())
        thread_.join();
}

void DeviceServer::installRoutes() {
    auto state = state_;
    std::string token = token_;
    auto port = [this] { return port_; };

    // Every request: the loopback Host, no foreign Origin, the session token.
    server_->set_pre_routing_handler([token, port](const httplib::Request& req, httplib::Response& res) {
        std::string p = std::to_string(port());
        std::string host = req.get_header_value("Host");
        bool loopbackHost = host == "127.0.0.1:" + p || host == "localhost:" + p;
        std::string origin = req.get_header_value("Origin");
        bool ownOrigin =
            origin.empty() || origin == "http://127.0.0.1:" + p || origin == "http://localhost:" + p;
        std::string given = req.has_header("X-Morvane-Token") ? req.get_header_value("X-Morvane-Token")
                                                              : req.get_param_value("token");
        auto refuse = [&res](int status, const char* error) {
            // A refused request's body is never read, so its connection cannot carry another.
            res.set_header("Connection", "close");
            answerJson(res, status, {{"error", error}});
            return httplib::Server::HandlerResponse::Handled;
        };
        if (!loopbackHost || !ownOrigin)
            return refuse(403, "forbidden");
        if (!sameSecret(given, token))
            return refuse(401, "missing or wrong token");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Referrer-Policy", "no-referrer");
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server_->Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        // Another device page on the loopback address (the app's, showing the widget beside the
        // phone) may frame this one; it needs the session token to load it all the same.
        res.set_header(
            "Content-Security-Policy",
            "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
            "img-src 'self' data: http: https:; media-src http: https:; font-src 'self'; connect-src 'self'; "
            "frame-src http: https: about: data:; "
            "frame-ancestors 'self' http://127.0.0.1:*; base-uri 'none'; form-action 'none'");
        res.set_content(DevicePage::html(), "text/html; charset=utf-8");
    });

    server_->Get("/api/screen", [state](const httplib::Request& req, httplib::Response& res) {
        auto encode = [](State&) { return Json::object(); };
        if (!req.has_param("since")) {
            auto screen = onMain(state, encode);
            return screen ? answerJson(res, 200, *screen)
                          : answerJson(res, 503, {{"error", "the app is busy"}});
        }
        // A page that last saw another process (before a relaunch) takes this one's screen at once.
        const bool sameInstance =
            !req.has_param("instance") || req.get_param_value("instance") == state->instance;
        answerOnceChanged(state, sameInstance ? std::atoll(req.get_param_value("since").c_str()) : -1, res);
    });

    server_->Post("/api/event", [state](const httplib::Request& req, httplib::Response& res) {
        if (req.body.size() > eventBodyLimit)
            return answerJson(res, 413, {{"error", "the event is too large"}});
        auto event = foundation::parseJson(req.body);
        if (!event || !event->is_object())
            return answerJson(res, 400, {{"error", "the event must be a JSON object"}});
        if (foundation::jsonText(foundation::jsonMember(*event, "type")) == "relaunch")
            return answerUserAction(state, res, [state, event = *event](ui::EventDispatcher&) {
                return relaunchFromPage(state, event);
            });
        answerUserAction(state, res, [event = *event](ui::EventDispatcher& app) {
            return DeviceControls::dispatch(event, app);
        });
    });

    // The bytes of a file chosen in a file chooser's dialog, for the chooser with that view id. They
    // are read once into a buffer of the announced size and handed to the main thread without a copy:
    // each copy of a photo costs the page faults of its megabytes.
    server_->Post(R"(/api/upload/(\d+))", [state](const httplib::Request& req, httplib::Response& res,
                                                  const httplib::ContentReader& content) {
        const auto id = std::strtoull(req.matches[1].str().c_str(), nullptr, 10);
        auto bytes = std::make_shared<std::string>();
        bytes->reserve(std::min<std::size_t>(
            std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10), bodyLimit));
        const bool read = content([&bytes](const char* data, std::size_t length) {
            bytes->append(data, length);
            return true;
        });
        if (!read) {
            const bool tooLarge = res.status == 413;
            return answerJson(
                res, tooLarge ? 413 : 400,
                {{"error", tooLarge ? "the chosen file is too large" : "the file did not arrive whole"}});
        }
        answerUserAction(state, res,
                         [id, bytes](ui::EventDispatcher& app) { return app.upload(id, std::move(*bytes)); });
    });

    server_->Get(R"(/api/image/(\d+))", [state](const httplib::Request& req, httplib::Response& res) {
        auto image = state->images.find(std::strtoull(req.matches[1].str().c_str(), nullptr, 10));
        auto bytes = image ? image->data() : std::nullopt;
        if (!bytes)
            return answerJson(res, 404, {{"error", "no such picture"}});
        res.set_header("Cache-Control", "private, max-age=3600");
        res.set_content(*bytes, image->mimeType().c_str());
    });

    // The text family's file of one weight, the emoji font or the fallback font: the page draws
    // with the bytes the layer measured.
    server_->Get(R"(/api/font/([a-z]+))", [](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1].str();
        const ui::FontFamily& family = ui::FontFamily::system();
        const bool truetype = name == "emoji" || name == "fallback";
        auto weight = ui::fontWeightNamed(name);
        const std::string* data = name == "emoji"      ? &family.emoji().data()
                                  : name == "fallback" ? &family.fallback().data()
                                  : weight             ? &family.typeface(*weight).data()
                                                       : nullptr;
        if (!data || data->empty())
            return answerJson(res, 404, {{"error", "no such font"}});
        res.set_header("Cache-Control", "private, max-age=3600");
        res.set_content(*data, truetype ? "font/ttf" : "font/otf");
    });
}

} // namespace web
