// The deck editor's card picture with a photograph (1.4 MB, 12 MP) or a large PNG, driven over
// HTTP as the device page drives it: the chosen file's upload (beside a bare server taking the
// same bytes), the cropper showing it, the crop's Save, and the card showing the saved picture,
// while a second client asks for the screen all along, as a tap at any moment would be answered.
// Only what the page sees is timed: the main loop runs as in the app.
#include "app/HelpPopUpViewController.h"
#include "bench/common/Goals.h"
#include "bench/common/Timing.h"
#include "decks/TarotCard.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Bitmap.h"
#include "platform/services/ImageCodec.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/FileChooserButton.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/DeviceServer.h"
#include "shop/editor/DeckCardEditorViewController.h"
#include "shop/editor/DeckCreatorHomeTableViewController.h"
#include "shop/editor/DeckEditHomeTableViewController.h"
#include "shop/editor/DeckEditorStoryboard.h"
#include "shop/editor/DeckSuiteEditTableViewController.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <exception>
#include <functional>
#include <future>
#include <httplib.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using services::Bitmap;

// A photograph of `width` x `height` with fine grain, as a phone's camera takes it, in `format`:
// 2000 x 2600 is about 1.4 MB as JPEG, 4000 x 3000 (12 MP) about 4 MB, and as PNG 1900 x 1400
// about 5.6 MB.
std::string photograph(int width, int height, services::ImageFormat format) {
    Bitmap photo(width, height);
    std::uint32_t noise = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            photo.setPixel(x, y,
                           {static_cast<std::uint8_t>(x * 255 / width + (noise >> 28)),
                            static_cast<std::uint8_t>(y * 255 / height + (noise >> 29)),
                            static_cast<std::uint8_t>((noise >> 24) & 0x3f), 255});
        }
    }
    return services::ImageCodec::encode(photo, format, 90).value();
}

// The pictures the benchmark's argument names: a photograph, a 12 MP one, and a large PNG.
std::string pictureNumbered(std::int64_t number) {
    switch (number) {
    case 1:
        return photograph(4000, 3000, services::ImageFormat::JPEG);
    case 2:
        return photograph(1900, 1400, services::ImageFormat::PNG);
    default:
        return photograph(2000, 2600, services::ImageFormat::JPEG);
    }
}

// The card editor of the first card of a new deck named `deckName`, on a fresh container in a
// temporary folder of the driver's own, which goes with it.
class CardEditorOnScreen final {
  public:
    explicit CardEditorOnScreen(const std::string& deckName) {
        testing::DriverOptions options;
        options.bundle = test_paths::bundleDir();
        creator = std::dynamic_pointer_cast<DeckCreatorHomeTableViewController>(
            DeckEditorStoryboard::instantiateDeckCreatorHome());
        driver =
            std::make_unique<testing::AppDriver>(std::make_shared<testing::SingleScreenDelegate>(
                                                     std::make_shared<ui::NavigationController>(creator)),
                                                 options);
        HelpPopUpViewController::setPageHelperHasBeenSeen("DeckCreator");
        driver->launch();
        creator->setEditing(true, false);
        const bool opened = driver->selectRow("userDecks", 0, creator->userCreatedDecks.size()) &&
                            driver->type("deckNameBox", deckName) && driver->pressReturn("deckNameBox") &&
                            driver->selectRow("deckEditTable", DeckEditHomeTableViewController::Cards, 0) &&
                            driver->selectRow("suiteEditTable", DeckSuiteEditTableViewController::Cards, 0);
        editor = std::dynamic_pointer_cast<DeckCardEditorViewController>(
            creator->navigationController()->topViewController());
        if (!opened || !editor) {
            throw std::runtime_error("the card editor did not open");
        }
    }

    // The prompt for the picture's source answered with the photo library, as a card without a
    // picture asks at once and a tap on the picture asks again.
    void choosePhotos() {
        if (!driver->alert() && !driver->tap("tarotCardImage")) {
            throw std::runtime_error("the card's picture could not be tapped");
        }
        if (!driver->answerAlert("Photos")) {
            throw std::runtime_error("no prompt for the picture's source");
        }
        driver->screen();
    }

    std::unique_ptr<testing::AppDriver> driver;
    std::shared_ptr<DeckCreatorHomeTableViewController> creator;
    std::shared_ptr<DeckCardEditorViewController> editor;
};

// The first node of the screen, at any depth, for which `matches` holds.
const foundation::Json* findNode(const foundation::Json& node,
                                 const std::function<bool(const foundation::Json&)>& matches) {
    if (node.is_object() && matches(node)) {
        return &node;
    }
    if (!node.is_object() && !node.is_array()) {
        return nullptr;
    }
    for (const auto& child : node) {
        if (const auto* found = findNode(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

const foundation::Json* named(const foundation::Json& screen, const std::string& name) {
    return findNode(screen, [&](const foundation::Json& node) { return node.value("name", "") == name; });
}

bool showsPicture(const foundation::Json* node) {
    return node && node->contains("image") && !node->value("hidden", false);
}

// A chosen file's upload as the browser sends it: straight from the file's bytes, its length
// announced. The client's plain Post first copies the body into a new buffer, whose new pages cost
// the sending thread more than the server's whole read, and far more on the page's thread, made
// anew for each picture, than on the benchmark's own, which sends to the bare server: the client's
// copy weighed on one side only. Both servers are sent to this way.
httplib::Result postFile(httplib::Client& client, const std::string& path, const httplib::Headers& headers,
                         const std::string& file) {
    return client.Post(
        path, headers, file.size(),
        [&file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(file.data() + offset, std::min(length, file.size() - offset));
        },
        "application/octet-stream");
}

// The device page's requests, as its script sends them; each answer is checked and parsed.
class PageClient final {
  public:
    explicit PageClient(const web::DeviceServer& server)
        : http("127.0.0.1", server.port()), headers{{"X-Morvane-Token", server.token()},
                                                    {"Host", "127.0.0.1:" + std::to_string(server.port())}} {
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        // A long poll may wait for the screen for as long as the server lets it.
        http.set_read_timeout(30, 0);
    }

    foundation::Json post(const std::string& path, const std::string& body, const std::string& type) {
        return answer(http.Post(path, headers, body, type), path);
    }
    foundation::Json upload(const std::string& path, const std::string& file) {
        return answer(postFile(http, path, headers, file), path);
    }
    foundation::Json get(const std::string& path) { return answer(http.Get(path, headers), path); }

    // The screen once it has changed past `screen` and `until` holds for it, as the page's long
    // poll brings it.
    foundation::Json waitFor(foundation::Json screen,
                             const std::function<bool(const foundation::Json&)>& until) {
        while (!until(screen)) {
            screen = get("/api/screen?since=" + std::to_string(screen.value("version", 0LL)));
        }
        return screen;
    }

  private:
    static foundation::Json answer(const httplib::Result& result, const std::string& path) {
        if (!result || result->status != 200) {
            throw std::runtime_error(
                path + " was not answered: " +
                (result ? result->body : "no answer (" + httplib::to_string(result.error()) + ")"));
        }
        return foundation::parseJson(result->body).value();
    }

    httplib::Client http;
    httplib::Headers headers;
};

// The longest wait of the screen's requests sent one after another, a few milliseconds apart, from
// start() until the returned figure is asked for: what a tap at any moment would wait.
class LongestWait final {
  public:
    explicit LongestWait(const web::DeviceServer& server) : server_(server) {}
    LongestWait(const LongestWait&) = delete;
    LongestWait& operator=(const LongestWait&) = delete;
    // A page that failed leaves the probe to end here.
    ~LongestWait() { stop_ = true; }

    void start() {
        stop_ = false;
        probe_ = std::async(std::launch::async, [this] {
            PageClient page(server_);
            double longest = 0;
            while (!stop_) {
                const BenchClock::time_point sent = BenchClock::now();
                page.get("/api/screen");
                longest = std::max(longest, millisecondsSince(sent));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return longest;
        });
    }
    double finish() {
        stop_ = true;
        return probe_.get();
    }

  private:
    const web::DeviceServer& server_;
    std::atomic<bool> stop_ = false;
    std::future<double> probe_;
};

// The least a cpp-httplib server does with an uploaded file: takes the body and answers a small
// JSON object. Listens on the loopback while it lives.
class BareUploadServer final {
  public:
    BareUploadServer() {
        server_.set_tcp_nodelay(true);
        server_.set_payload_max_length(ui::FileChooserButton::maximumFileBytes);
        server_.Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(R"({"received":)" + std::to_string(req.body.size()) + "}", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("the bare server did not start");
        }
        listening_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping only ends a server that listens.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~BareUploadServer() {
        server_.stop();
        listening_.join();
    }
    BareUploadServer(const BareUploadServer&) = delete;
    BareUploadServer& operator=(const BareUploadServer&) = delete;

    // Milliseconds from sending `bytes` on a new connection, as the page's upload does, to the answer.
    double upload(const std::string& bytes) {
        httplib::Client client("127.0.0.1", port_);
        client.set_tcp_nodelay(true);
        const BenchClock::time_point sent = BenchClock::now();
        const auto result = postFile(client, "/upload", {}, bytes);
        const double milliseconds = millisecondsSince(sent);
        if (!result || result->status != 200) {
            throw std::runtime_error("the bare server did not take the file");
        }
        return milliseconds;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread listening_;
};

struct PictureTimes {
    double bareUpload = 0;
    double upload = 0;
    double shown = 0;
    double saveTap = 0;
    double written = 0;
    double longestWait = 0;
};

// One picture from upload to the card, from the page's side; the main loop runs meanwhile.
PictureTimes pictureOverThePage(web::DeviceServer& server, std::uint64_t chooserID,
                                const std::string& photo) {
    LongestWait waits(server);
    auto page = std::async(std::launch::async, [&] {
        PageClient client(server);
        PictureTimes times;
        // The page shows the chooser before the file is chosen.
        client.get("/api/screen");
        const BenchClock::time_point chosen = BenchClock::now();
        auto screen = client.upload("/api/upload/" + std::to_string(chooserID), photo);
        times.upload = millisecondsSince(chosen);
        screen = client.waitFor(screen,
                                [](const auto& shown) { return showsPicture(named(shown, "cropperImage")); });
        times.shown = millisecondsSince(chosen);
        const auto* save =
            findNode(screen, [](const foundation::Json& node) { return node.value("title", "") == "Save"; });
        if (!save) {
            throw std::runtime_error("no Save button while cropping");
        }
        const foundation::Json tap{{"type", "tap"}, {"id", save->at("id")}};
        const BenchClock::time_point tapped = BenchClock::now();
        screen = client.post("/api/event", tap.dump(), "application/json");
        times.saveTap = millisecondsSince(tapped);
        client.waitFor(screen, [](const auto& shown) {
            const auto* spinner = named(shown, "savingIndicator");
            return spinner && !spinner->value("animating", false) &&
                   showsPicture(named(shown, "tarotCardImage"));
        });
        times.written = millisecondsSince(tapped);
        return times;
    });
    waits.start();
    // The probe's last request is answered by the main loop, so the loop stops only after it.
    auto& loop = foundation::RunLoop::main();
    std::future<double> longestWait = std::async(std::launch::async, [&] {
        page.wait();
        double longest = 0;
        std::exception_ptr failed;
        try {
            longest = waits.finish();
        } catch (...) {
            failed = std::current_exception();
        }
        loop.post([&loop] { loop.stop(); });
        if (failed) {
            std::rethrow_exception(failed);
        }
        return longest;
    });
    loop.run();
    const double longest = longestWait.get();
    PictureTimes times = page.get();
    times.longestWait = longest;
    return times;
}

// Argument: the picture (0: a 1.4 MB photograph, 1: a 12 MP one, 2: a large PNG). Each run's
// upload is timed beside a bare cpp-httplib server taking the same bytes just before it. Goals: the
// upload answered within twice the bare server's time (medians; the first upload of the process,
// whose buffers are new, is given beside them), the Save and a tap at any moment during either
// each answered within 50 ms; shown_ms and written_ms say when the cropper and then the card show
// the picture.
void BM_DeckEditorCardPictureSave(benchmark::State& state) {
    const std::string photo = pictureNumbered(state.range(0));
    std::vector<PictureTimes> runs;
    try {
        // Decks stay known to the process: each run makes one of another name.
        const std::string run = "Pictures " + std::to_string(state.range(0));
        CardEditorOnScreen screen(run);
        web::DeviceServer server(screen.driver->application(), {});
        if (!server.start()) {
            throw std::runtime_error("the device page did not start");
        }
        BareUploadServer bare;
        for (auto _ : state) {
            screen.choosePhotos();
            const auto chooser = screen.driver->find("pictureChooser");
            if (!chooser) {
                throw std::runtime_error("no file chooser");
            }
            const double bareUpload = bare.upload(photo);
            runs.push_back(pictureOverThePage(server, chooser->viewID(), photo));
            runs.back().bareUpload = bareUpload;
            state.SetIterationTime(runs.back().saveTap / 1000);
        }
        server.stop();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const auto figures = [&runs](double PictureTimes::*figure) {
        std::vector<double> values;
        for (const auto& run : runs) {
            values.push_back(run.*figure);
        }
        return values;
    };
    const auto longest = [&figures](double PictureTimes::*figure) {
        const auto values = figures(figure);
        return *std::max_element(values.begin(), values.end());
    };
    const double upload = medianOf(figures(&PictureTimes::upload));
    const double bareUpload = medianOf(figures(&PictureTimes::bareUpload));
    state.counters["file_kb"] = static_cast<double>(photo.size()) / 1024;
    state.counters["upload_ms"] = upload;
    state.counters["bare_upload_ms"] = bareUpload;
    state.counters["first_upload_ms"] = runs.front().upload;
    state.counters["first_bare_upload_ms"] = runs.front().bareUpload;
    state.counters["shown_ms"] = medianOf(figures(&PictureTimes::shown));
    state.counters["written_ms"] = medianOf(figures(&PictureTimes::written));
    Goals goals(state);
    goals.add("upload_ratio", bareUpload > 0 ? upload / bareUpload : 0, 2);
    goals.add("save_tap_ms", longest(&PictureTimes::saveTap), 50);
    goals.add("tap_anytime_ms", longest(&PictureTimes::longestWait), 50);
}
BENCHMARK(BM_DeckEditorCardPictureSave)
    ->ArgName("picture")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
