// The app as a user meets it, fresh processes each iteration: from starting `morvane` on a full
// container to the first home screen served on its device page, then five screens visited as the
// page sends taps, then from the stop signal to the end of the process; and in another launch,
// until the work the launch queued is done. In the same iteration the `device_page_demo` is
// started and stopped alike, the baseline of the start. Nothing is kept across iterations but the
// container on disk; a restored container is a copy of a settled one, as a backup brought back or
// a new phone has it. Beside them, on the same containers: the taps of a walk through the real
// screens as the page sends them on each device, the first open of a Trends list until its rows are
// on the page, how soon the page's long poll sees the home screen that follows the boot screen,
// and the stop at once after a large photograph was taken in for a card of the deck editor.
#include "AppScreens.h"
#include "FullContainer.h"
#include "ServiceStandIn.h"
#include "bench/common/ChildProgram.h"
#include "bench/common/Goals.h"
#include "bench/common/Timing.h"
#include "platform/services/Bitmap.h"
#include "platform/services/ImageCodec.h"
#include "platform/testing/TemporaryFolder.h"
#include "tests/RestoredCopy.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char token[] = "coldstart";
// Longer than any launch takes on a loaded machine, short of a hang.
constexpr double patienceMilliseconds = 20000;

fs::path programsFolder() {
    return FullContainer::bundle().parent_path();
}

// The built app, or the one MORVANE_APP names (to compare two builds on one container).
std::string appPath() {
    const char* other = std::getenv("MORVANE_APP");
    return other && *other ? other : (programsFolder() / "morvane").string();
}

// The app's command line on the container at `root`, `options` after it.
std::vector<std::string> appOn(const fs::path& root, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments{appPath(), "--data", root.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

// The body of one request on a connection of its own; empty when the request fails.
std::string request(int port, const std::string& method, const std::string& target,
                    const std::string& body = "", const std::string& contentType = "application/json") {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return "";
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string head =
            method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
            "\r\nX-Morvane-Token: " + token + "\r\nContent-Type: " + contentType +
            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        if (::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
            char buffer[65536];
            for (ssize_t count; (count = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                response.append(buffer, static_cast<std::size_t>(count));
            }
        }
    }
    ::close(fd);
    const auto bodyStart = response.find("\r\n\r\n");
    return bodyStart == std::string::npos ? "" : response.substr(bodyStart + 4);
}

std::string screenOf(int port) {
    return request(port, "GET", "/api/screen");
}

// The first view in an encoded screen named, or showing the text or title, `key`; a hidden view and
// what it holds take no touch.
const nlohmann::json* findView(const nlohmann::json& node, const std::string& key) {
    if (node.is_object()) {
        if (node.value("hidden", false)) {
            return nullptr;
        }
        for (const char* field : {"name", "text", "title"}) {
            if (node.value(field, "") == key && node.contains("id")) {
                return &node;
            }
        }
    }
    if (node.is_object() || node.is_array()) {
        for (const auto& child : node) {
            if (const auto* found = findView(child, key)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The id of that view.
std::optional<long long> viewID(const nlohmann::json& node, const std::string& key) {
    const auto* found = findView(node, key);
    return found ? std::optional((*found)["id"].get<long long>()) : std::nullopt;
}

// A running program serving a device page, from its start.
struct Served {
    std::unique_ptr<ChildProgram> program;
    int port = 0;
    BenchClock::time_point started;
};

// Starts `arguments` and reads the port of the device page from the address it prints.
std::optional<Served> serve(std::vector<std::string> arguments) {
    Served served;
    served.started = BenchClock::now();
    arguments.insert(arguments.end(), {"--port", "0", "--token", token});
    served.program = std::make_unique<ChildProgram>(arguments);
    const auto rest = served.program->printedAfter("Device page: http://127.0.0.1:");
    if (!rest || (served.port = std::atoi(rest->c_str())) <= 0) {
        return std::nullopt;
    }
    return served;
}

// Polls the screen until `shows` holds; false after the patience runs out.
bool waitForScreen(const Served& served, const std::function<bool(const std::string&)>& shows) {
    const BenchClock::time_point start = BenchClock::now();
    while (!shows(screenOf(served.port))) {
        if (millisecondsSince(start) > patienceMilliseconds) {
            return false;
        }
        ::usleep(1000);
    }
    return true;
}

bool contains(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

bool showsHome(const std::string& screen) {
    return contains(screen, "\"tarotButton\"") && !contains(screen, "\"backButton\"");
}

// Whether `node` holds a view of `type` ("alert") on show.
bool holdsShown(const nlohmann::json& node, const std::string& type) {
    if (node.is_object() && node.value("hidden", false)) {
        return false;
    }
    if (node.is_object() && node.value("type", "") == type) {
        return true;
    }
    return (node.is_object() || node.is_array()) &&
           std::any_of(node.begin(), node.end(),
                       [&](const nlohmann::json& child) { return holdsShown(child, type); });
}

// The index of the alert button titled `title` on the screen; none without such an alert.
std::optional<long long> alertButtonIndex(const nlohmann::json& node, const std::string& title) {
    if (node.is_object() && node.value("type", "") == "alert") {
        long long index = 0;
        for (const auto& button : node.value("buttons", nlohmann::json::array())) {
            if (button.is_string() && button.get<std::string>() == title) {
                return index;
            }
            ++index;
        }
    }
    if (node.is_object() || node.is_array()) {
        for (const auto& child : node) {
            if (const auto found = alertButtonIndex(child, title)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// The first view named or showing one of `keys` ("Grouped|Ungrouped": either).
const nlohmann::json* findViewOfAny(const nlohmann::json& node, const std::string& keys) {
    for (std::size_t start = 0; start <= keys.size();) {
        const std::size_t end = std::min(keys.find('|', start), keys.size());
        if (const auto* found = findView(node, keys.substr(start, end - start))) {
            return found;
        }
        start = end + 1;
    }
    return nullptr;
}

// One step of a walk, as the page sends it: a tap on the view named or showing `key`, another
// event for it (the choice of a table's row, a scroll), or the choice of the alert button titled
// `key`. When `reveal` is given and the view does not show, the view named `reveal` is tapped first
// to bring it (the spread's ☰, which shows its bars, as they hide a while after they show). When
// `ready` is given, the step waits until it holds for the view (a picture that takes a tap once it
// has come).
struct Step {
    std::string key;
    nlohmann::json event = {{"type", "tap"}};
    std::string reveal;
    bool (*ready)(const nlohmann::json& view) = nullptr;

    Step(const char* view) : key(view) {}
    Step(const char* view, nlohmann::json sent) : key(view), event(std::move(sent)) {}

    bool answersAlert() const { return event["type"] == "alert"; }

    // The event for the view or alert button found for `key`.
    nlohmann::json eventFor(long long found) const {
        nlohmann::json sent = event;
        sent[answersAlert() ? "index" : "id"] = found;
        return sent;
    }
};

// The choice of the alert button titled `title`.
Step chooses(const char* title) {
    return Step(title, {{"type", "alert"}});
}

// The spread's `button` in its bars (Save goes back to the tarot menu).
Step inSpreadBars(const char* button) {
    Step step(button);
    step.reveal = "navControlButton";
    return step;
}

Step spreadSave() {
    return inSpreadBars("Save");
}

// A picture of a reading's conversation, tapped once it has come: its bubble then takes the
// picture's proportions (the photographs sent in the walk are wider than tall) in place of the
// placeholder's square, and a tap on it opens it.
Step arrivedPicture() {
    Step picture("readingPicture");
    picture.ready = [](const nlohmann::json& view) {
        const auto& frame = view["frame"];
        return frame.is_array() && frame.size() == 4 && frame[2] != frame[3];
    };
    return picture;
}

const nlohmann::json firstRow = {{"type", "select"}, {"section", 0}, {"row", 0}};
const nlohmann::json toTheEnd = {{"type", "scroll"}, {"x", 0}, {"y", 100000}};

// The screens on show in an encoded screen, by their controllers' names, as the window lists them.
std::vector<std::string> shownScreens(const std::string& screen) {
    const auto parsed = nlohmann::json::parse(screen, nullptr, false);
    std::vector<std::string> names;
    if (parsed.is_object() && parsed.contains("root") && parsed["root"].contains("screens")) {
        for (const auto& name : parsed["root"]["screens"]) {
            names.push_back(name.get<std::string>());
        }
    }
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// What a walk met, step by step: the view each step was on, how long the page waited for its answer,
// and the screens on show once it was taken.
struct Met {
    std::vector<std::string> keys;
    std::vector<double> answers;
    std::vector<std::vector<std::string>> shown;
};

// Takes the step once its view shows, answering the alerts over it with their first button as a
// reader of them would (unless the step chooses a button of its own), and waits for the screen to
// change; why not, or "" when done. As a person does, it waits while an overlay tells of work under
// way (a sync with the service), which takes no touch. The time the page waited for the step's
// answer and the screens it then showed go in `met` when given.
std::string takeWhenShown(const Served& served, const Step& step, Met* met = nullptr) {
    const std::string dismiss = nlohmann::json{{"type", "alert"}, {"index", 0}}.dump();
    std::optional<long long> id;
    std::string before;
    if (!waitForScreen(served, [&](const std::string& screen) {
            const auto parsed = nlohmann::json::parse(screen, nullptr, false);
            if (parsed.is_discarded()) {
                return false;
            }
            before = screen;
            if (step.answersAlert()) {
                return (id = alertButtonIndex(parsed, step.key)).has_value();
            }
            if (holdsShown(parsed, "alert")) {
                request(served.port, "POST", "/api/event", dismiss);
                return false;
            }
            if (holdsShown(parsed, "progressOverlay")) {
                return false;
            }
            const auto* view = findViewOfAny(parsed, step.key);
            id = view && (!step.ready || step.ready(*view)) ? std::optional((*view)["id"].get<long long>())
                                                            : std::nullopt;
            if (const auto revealing =
                    id || step.reveal.empty() ? std::nullopt : viewID(parsed, step.reveal)) {
                request(served.port, "POST", "/api/event",
                        nlohmann::json{{"type", "tap"}, {"id", *revealing}}.dump());
            }
            return id.has_value();
        })) {
        return "did not show " + step.key + " on " + joined(shownScreens(screenOf(served.port)));
    }
    const BenchClock::time_point sent = BenchClock::now();
    const std::string answer = request(served.port, "POST", "/api/event", step.eventFor(*id).dump());
    const double waited = millisecondsSince(sent);
    if (contains(answer, "\"error\"")) {
        return "refused the step on " + step.key + ": " + answer;
    }
    // A scroll is answered with the screen it leaves, which is the same when the list is at its end
    // already (a list that grows from one launch to the next may or may not need it).
    std::string after = answer;
    if (step.event["type"] != "scroll" &&
        !waitForScreen(served, [&](const std::string& screen) { return (after = screen) != before; })) {
        return "did not change its screen on the step on " + step.key;
    }
    if (met) {
        met->keys.push_back(step.key);
        met->answers.push_back(waited);
        met->shown.push_back(shownScreens(after));
    }
    return "";
}

enum class Ending { AtHome, Anywhere };

// Goes back to the home screen as a person does: the back button of the screen on show, and on
// iPad the section's Home button once its menu shows, answering an alert on the way with its first
// button; why not, or "".
std::string backHome(const Served& served, Met* met) {
    // Deeper than any road goes.
    constexpr int mostSteps = 12;
    for (int taken = 0; taken < mostSteps; ++taken) {
        bool home = false;
        waitForScreen(served, [&](const std::string& screen) {
            home = showsHome(screen);
            return home || contains(screen, "\"backButton\"") || contains(screen, "\"Home\"") ||
                   contains(screen, "\"alert\"");
        });
        if (home) {
            return "";
        }
        // A refused tap met a screen that changed under it (an overlay going): the next look tries
        // again.
        takeWhenShown(served, Step("backButton|Home"), met);
    }
    return "did not come back to its home screen from " + joined(shownScreens(screenOf(served.port)));
}

// Takes the steps of each road from the home screen and, unless told otherwise, comes back to it
// after each.
std::string walk(const Served& served, const std::vector<std::vector<Step>>& roads, Met* met = nullptr,
                 Ending ending = Ending::AtHome) {
    for (const auto& road : roads) {
        for (const auto& step : road) {
            if (std::string failure = takeWhenShown(served, step, met); !failure.empty()) {
                return failure;
            }
        }
        if (ending == Ending::AtHome) {
            if (std::string failure = backHome(served, met); !failure.empty()) {
                return failure;
            }
        }
    }
    return "";
}

// The five screens: the tarot menu and its saved spreads, numerology, settings and the forecast,
// each left through its back button.
std::string visitFiveScreens(const Served& served) {
    return walk(served, {
                            {"tarotButton", "Saved", "backButton", "backButton"},
                            {"numerologyButton", "backButton"},
                            {"settingsButton", "backButton"},
                            {"forecastButton", "backButton"},
                        });
}

using Roads = std::vector<std::vector<Step>>;

// The service's accounts a container may be signed in to, as the stand-in's demo content has them.
enum class SignedIn { No, AsReader, AsClient };

const FullContainer::Contents::Account demoReader{"isolde@morvane.test", "starlight-demo", "2,10"};
const FullContainer::Contents::Account demoClient{"client@morvane.test", "moonlight-demo", "2"};

// A launch of a walk: its roads, and whether they change what the container or the service holds
// (a drawn spread is saved and counted in the statistics, an editor keeps what it was given, a
// logout forgets the account, the reader's draft of an interpretation is synced, a reading is
// ordered); such a launch starts on a fresh copy of the container and a stand-in of its own, so that
// every launch of it meets the same spreads, statistics, account and readings as the first. The
// container is signed in to the demo reader's account, or to the demo client's for the client's
// own readings.
struct WalkedLaunch {
    Roads roads;
    bool changesData = false;
    SignedIn account = SignedIn::AsReader;
};

// A device the taps are walked on, with the launches of its walk.
struct WalkedDevice {
    const char* option;
    std::vector<WalkedLaunch> launches;
};

// Where the tarot menu shows its service rows on every device.
const Step menuMiddle("tarotMenuTable", {{"type", "scroll"}, {"x", 0}, {"y", 250}});

// The road to the reader's first reading of the demo client's in the state `row` tells ("Nora (New)":
// the first of the two the client ordered, which the walk leaves new), then `steps` on it.
std::vector<Step> onClientReading(const std::vector<Step>& steps, const char* row = "Nora (New)") {
    std::vector<Step> road{"tarotButton", menuMiddle, "My Clients", row};
    road.insert(road.end(), steps.begin(), steps.end());
    return road;
}

// The same on the reading the client answered after its interpretation, which waits for the reader's
// answer to that feedback.
std::vector<Step> onFeedbackReading(const std::vector<Step>& steps) {
    return onClientReading(steps, "Nora (Feedback)");
}

// A launch that keeps what the user and the service hold: every screen a walk from the home screen
// reaches without saving anything, the lists' first opens among them: the tarot menu with its guide
// and its tips, the saved spreads grouped, ungrouped and one group; the deck shop's list, its
// sorting, its first deck (the stand-in's demo catalogue begins with Lantern Tarot) with the deck's
// sample cards and description; Browse with a spread's question, a forecast's set-up and a spread's
// details, Favourites, the installed decks with a card of the built-in deck, full screen and its
// web guide, the deck editor's deck, suit, card and card backs, the specialized readings with a
// package and their sorting, My Readings with its sample, the readers with a reader's profile,
// spreads and decks, the reader's clients with a client's reading and the client's previous
// readings; numerology with its guide, Life Cycles, the name analysis and the essence, each with a
// number's description; settings with the account, the acknowledgements, sharing, feedback and
// support, the reminder's time, the essence's start and the passcode lock with its passcode (left
// by Cancel); the forecast with the card for today, its two Trends lists, a card of one full screen
// and their filter, the personal day and the event timing's guide. The devices add their own roads
// (`walkedDevices`). Each road goes back to the home screen as a person does (on iPad the tarot,
// numerology and forecast sections are split views presented over the home page, left through their
// Home button), so its back taps are measured too.
Roads keepingRoads() {
    const Step profileEnd("profileTable", toTheEnd);
    const Step settingsForecasts("settingsTable", {{"type", "scroll"}, {"x", 0}, {"y", 600}});
    const Step settingsMiddle("settingsTable", {{"type", "scroll"}, {"x", 0}, {"y", 900}});
    const Step settingsEnd("settingsTable", toTheEnd);
    const Step forecastMiddle("forecastTable", {{"type", "scroll"}, {"x", 0}, {"y", 300}});
    const Step forecastEnd("forecastTable", toTheEnd);
    // Where a shop deck's page shows its details, below the fold on iPhone 4, above its cover.
    const Step deckDetails("deckInfoTable", {{"type", "scroll"}, {"x", 0}, {"y", 200}});
    const Step grouping("Grouped|Ungrouped");
    return {
        {"tarotButton", "Help", "dismissButton"},
        {"tarotButton", Step("tarotMenuTable", toTheEnd), "Asking a Question"},
        {"tarotButton", "Saved", grouping, grouping, Step("savedSpreadsTable", firstRow)},
        {"tarotButton", "Deck Shop", "Lantern Tarot", deckDetails, "Sample Cards"},
        {"tarotButton", "Deck Shop", "Lantern Tarot", deckDetails, "Description"},
        {"tarotButton", "Deck Shop", "Sort"},
        {"tarotButton", "Browse", "Single Card"},
        {"tarotButton", "Browse", "Details"},
        // The forecasts' spreads, the category picker's ninth, are set up from the birth date.
        {"tarotButton", "Browse", Step("categoryPicker", {{"type", "select"}, {"section", 0}, {"row", 8}}),
         "Card for the Day"},
        {"tarotButton", "Favourites"},
        {"tarotButton", "Manage", "Orvellan Tarot", "Wands", "Ace of Wands", "Web Guide 1"},
        // The full screen card goes with a tap on it on the phones, with its Done on iPad.
        {"tarotButton", "Manage", "Orvellan Tarot", "Major Arcana", "The Fool", "cardImageView",
         "fullScreenImgView|Done"},
        {"tarotButton", "Manage", "Create & Edit Decks", "My deck 0", "Wands", "Ace of Wands"},
        {"tarotButton", "Manage", "Create & Edit Decks", "My deck 0", Step("deckEditTable", toTheEnd),
         "Card Backs"},
        {"tarotButton", menuMiddle, "Specialized", "Heart Questions"},
        {"tarotButton", menuMiddle, "Specialized", "Sort"},
        {"tarotButton", menuMiddle, "My Readings", "Sample Reading"},
        {"tarotButton", menuMiddle, "Readers", "Isolde Marrow", profileEnd, "Spreads"},
        {"tarotButton", menuMiddle, "Readers", "Isolde Marrow", profileEnd, "Decks"},
        onClientReading({"Previous", "Tarot consultation with Isolde Marrow"}),
        {"numerologyButton", "Help", "dismissButton"},
        {"numerologyButton", "Life Cycles", "lifeCycleRow1"},
        {"numerologyButton", "Name Analysis", "section0row0"},
        {"numerologyButton", "Essence", Step("essenceTable", toTheEnd), "Essence"},
        {"numerologyButton", "Essence", Step("essenceTable", toTheEnd), "Essence Explained"},
        {"settingsButton", "userAccountCell"},
        {"settingsButton", settingsEnd, "acknowledgementsCell"},
        {"settingsButton", settingsMiddle, "shareAppCell"},
        {"settingsButton", settingsForecasts, "dailyReminderTime"},
        {"settingsButton", settingsMiddle, "essenceStartCell"},
        {"settingsButton", settingsMiddle, "passcodeProtectionCell", "Turn Passcode On", "passcodeCancel"},
        {"settingsButton", settingsEnd, "supportCell"},
        {"settingsButton", settingsEnd, "contactCell"},
        {"forecastButton", forecastEnd, "Tarot Card for Today"},
        {"forecastButton", forecastEnd, "TarotCurrentTrendsCell", Step("trendsTable", firstRow),
         "tarotCardImage", "fullScreenImgView|Done"},
        {"forecastButton", forecastEnd, "TarotAllTimeTrendsCell"},
        {"forecastButton", "dayNumerologyCell"},
        {"forecastButton", forecastMiddle, "timingGuideCell"},
        {"forecastButton", forecastEnd, "TarotCurrentTrendsCell", "Filter"},
    };
}

// The road to a Yes or No spread drawn, its cards picked once the grid is dealt (its last card
// shows), then `steps` on the spread laid out.
std::vector<Step> drawnThen(std::initializer_list<Step> steps) {
    std::vector<Step> road{"tarotButton", "Browse",     "Yes or No", "Continue",
                           "gridCard77",  "gridCard76", "gridCard75"};
    road.insert(road.end(), steps);
    return road;
}

// A launch that changes what the container holds: the device's own such roads (`deviceRoads`: a
// spread drawn with its notes written), a spread drawn from a deck chosen by intuition (the choice
// turned on and off again on the tarot menu) and left by its Save; the deck editor's cover, a new
// card back and a new table cloth of its colour (each asks for the picture's source or the colour
// first; the colour is left by Cancel on the phones, its popover by the back button beneath it on
// iPad), and a card's guide; last the account's logout, then its sign-up and password recovery.
Roads changingRoads(Roads deviceRoads) {
    const auto edited = [](std::initializer_list<Step> steps) {
        std::vector<Step> road{"tarotButton", "Manage", "Create & Edit Decks", "My deck 0",
                               Step("deckEditTable", toTheEnd)};
        road.insert(road.end(), steps);
        return road;
    };
    Roads roads = std::move(deviceRoads);
    roads.insert(
        roads.end(),
        {
            {"tarotButton", "intuitiveSelectSwitch", "Browse", "Yes or No", "Continue", "deckCard0",
             "gridCard77", "gridCard76", "gridCard75", spreadSave(), "intuitiveSelectSwitch"},
            edited({"Deck Cover"}),
            edited({"Card Backs", "New Card Back"}),
            edited({"Table Cloths", "New Table Cloth", chooses("Color Picker"), "Cancel|backButton"}),
            {"tarotButton", "Manage", Step("decksTable", toTheEnd), "My deck 0", "Wands", "Ace of Wands",
             "Edit"},
            {"settingsButton", "userAccountCell", "Logout", chooses("Logout"), "Create Account"},
            {"settingsButton", "userAccountCell", "Forgot Password"},
        });
    return roads;
}

// A launch signed in as the demo client, on the readings its own stand-in holds for it
// (`setUpClientReadings`): My Readings opens the reading whose reader asked for a photo, with the
// photo's screen (left by Cancel), the one whose reader asked a question, with the reply's editor, and
// the one the client sent a photo in, with the photo full size once it has come (left by its Done on
// iPad, where it is presented, by the back button on the phones); then a drawn spread is ordered from
// its reader (`toReader`: the device's road from the spread to the reader's profile), its question
// written in the reading's pop-up (the spread's own, kept by Done), and the spread's readers open as
// its readings (`backToReadings`: the device's road there from the profile).
WalkedLaunch clientLaunch(const std::vector<Step>& toReader, const std::vector<Step>& backToReadings) {
    const auto reading = [](const char* row, std::initializer_list<Step> steps) {
        std::vector<Step> road{"tarotButton", menuMiddle, "My Readings", row};
        road.insert(road.end(), steps);
        return road;
    };
    std::vector<Step> ordered = toReader;
    ordered.insert(ordered.end(), {"Request Reading", chooses("OK"), "Done", chooses("OK")});
    ordered.insert(ordered.end(), backToReadings.begin(), backToReadings.end());
    ordered.insert(ordered.end(), {"backButton", spreadSave()});
    std::vector<Step> road = drawnThen({});
    road.insert(road.end(), ordered.begin(), ordered.end());
    return {{reading("Status: Media Required", {"Photo", "Cancel"}),
             reading("Status: Question Required", {"Reply"}),
             reading("Status: Assigned to Reader", {arrivedPicture(), "Done|backButton"}), road},
            true,
            SignedIn::AsClient};
}

const std::vector<WalkedDevice>& walkedDevices() {
    static const std::vector<WalkedDevice> devices = [] {
        const Step forecastMiddle("forecastTable", {{"type", "scroll"}, {"x", 0}, {"y", 300}});
        Roads roads = keepingRoads();
        // The phones show a reader's introduction, with its video from the bar, and testimonials from
        // rows of the profile; iPad shows them beside it, the video in a popover from the bar left by
        // the back button beneath it. The container's user has seen the video play by itself.
        auto phoneRoads = roads;
        const Step profileEnd("profileTable", toTheEnd);
        phoneRoads.push_back(
            {"tarotButton", menuMiddle, "Readers", "Isolde Marrow", profileEnd, "Introduction", "Video"});
        phoneRoads.push_back(
            {"tarotButton", menuMiddle, "Readers", "Isolde Marrow", profileEnd, "Testimonials"});
        roads.push_back({"tarotButton", menuMiddle, "Readers", "Isolde Marrow", "Video"});
        // The phones open a client's spread from the reading, and the interpretation's editor from the
        // spread; iPad shows the spread beside the reading, and its interpretation's editor (in a
        // popover from the reading's Edit) keeps what it holds as a draft, so it opens in the launch
        // that changes the container. The editors of the question and the rejection's reason (asked
        // for after an alert that says what the client is told) are left by Cancel on the phones; on
        // iPad their popovers go with the back button beneath them. Nothing is sent.
        const Step rejected = chooses("OK");
        for (auto road : Roads{{"Spread", "card0"},
                               {"Spread", "Write", "Cancel"},
                               {"Question", "Cancel"},
                               {"Reject", rejected, "Cancel"}}) {
            phoneRoads.push_back(onClientReading(road));
        }
        // The answer to the client's feedback is written from the spread on the phones, in a popover
        // from the reading's Edit on iPad (which keeps it as a draft).
        phoneRoads.push_back(onFeedbackReading({"Spread", "Write", "Cancel"}));
        for (auto road : Roads{{"card0"}, {"Question"}, {"Reject", rejected}}) {
            roads.push_back(onClientReading(road));
        }
        // The phones open the sample reading's web page from its bar; iPad shows it beside the reading.
        phoneRoads.push_back({"tarotButton", menuMiddle, "My Readings", "Sample Reading", "barButton"});
        // The event timing spread is left by its Cancel on the phones, by the back button on iPad.
        const Step eventTiming("eventTimingCell");
        phoneRoads.push_back({"forecastButton", forecastMiddle, eventTiming, "Cancel"});
        roads.push_back({"forecastButton", forecastMiddle, eventTiming});
        // A saved spread with its notes and readers: on the phones the ungrouped list opens it (the
        // newest, a week ahead with its days' numbers, the first of them opened; the road groups the
        // list again on its way back) and its bar holds Notes and Readers; on iPad
        // the grouped list's first group does, the list beside the spread holds its notes (written
        // there) and readers, and a card of the spread opens beside it, full screen with a tap on
        // its picture, each left by Done.
        const Step grouping("Grouped|Ungrouped");
        const Step firstSpread("savedSpreadsTable", firstRow);
        phoneRoads.push_back({"tarotButton", "Saved", grouping, firstSpread, "1 Day", "backButton", "Notes",
                              "backButton", "Readers", "Isolde Marrow", "backButton", "backButton",
                              "backButton", grouping});
        roads.push_back({"tarotButton", "Saved", grouping, grouping, firstSpread, firstSpread,
                         "tarotReadingsCell", "Isolde Marrow", "backButton", "backButton", "spreadCard0",
                         "cardImageView", "Done", "Done"});
        // A drawn spread's notes written: on the phones from its Notes, on iPad in the list beside it.
        const WalkedLaunch phoneChanging{changingRoads({drawnThen({"navControlButton", "Notes", "notesBox",
                                                                   "Save", "backButton", spreadSave()})}),
                                         true};
        const WalkedLaunch padChanging{
            changingRoads({drawnThen({"notesCell", "Save", spreadSave()}), onClientReading({"Edit"}),
                           onFeedbackReading({"Edit"})}),
            true};
        // The client's spread is ordered from its bar on the phones, and its readings open from there;
        // on iPad from the list beside it.
        const WalkedLaunch phoneClient = clientLaunch({inSpreadBars("Readers"), "Isolde Marrow"},
                                                      {"backButton", "backButton", inSpreadBars("Readers")});
        const WalkedLaunch padClient = clientLaunch({"tarotReadingsCell", "Isolde Marrow"},
                                                    {"backButton", "backButton", "tarotReadingsCell"});
        return std::vector<WalkedDevice>{{"iphone5", {{phoneRoads}, phoneChanging, phoneClient}},
                                         {"iphone4", {{phoneRoads}, phoneChanging, phoneClient}},
                                         {"ipad", {{roads}, padChanging, padClient}}};
    }();
    return devices;
}

// Milliseconds from the start until the program last worked, once it then stays idle (less than
// a fifth of a processor) for a quarter of a second: by then what its launch queued (preloads,
// caches written, forecasts) is done. None when it never settles.
std::optional<double> launchWorkDone(const Served& served) {
    constexpr double quietMilliseconds = 250;
    constexpr double busyShare = 0.2;
    auto before = served.program->threadProcessorMilliseconds();
    double sampled = millisecondsSince(served.started);
    double lastBusy = sampled;
    while (sampled < patienceMilliseconds) {
        ::usleep(2000);
        const auto now = served.program->threadProcessorMilliseconds();
        const double at = millisecondsSince(served.started);
        double worked = 0;
        for (const auto& [thread, used] : now) {
            const auto was = before.find(thread);
            worked += used - (was == before.end() ? 0 : was->second);
        }
        if (worked > busyShare * (at - sampled)) {
            lastBusy = at;
        } else if (at - lastBusy >= quietMilliseconds) {
            return lastBusy;
        }
        before = now;
        sampled = at;
    }
    return std::nullopt;
}

struct Launch {
    double toHome = 0;
    double toLaunchWorkDone = 0;
    double toStopped = 0;
    double processor = 0;
    // Empty when every step went well, else the step that failed.
    std::string failure;
};

Launch failed(std::string step) {
    Launch launch;
    launch.failure = std::move(step);
    return launch;
}

// Whether the visits wait for the work the launch queued, as a person who looks at the first
// screen a moment does, or begin as soon as it shows.
enum class Visits { AfterLaunchWork, AtOnce };

// One launch of `arguments` up to the screen `shows`, the visits, then the stop.
Launch launchAndStop(const std::vector<std::string>& arguments,
                     const std::function<bool(const std::string&)>& shows,
                     const std::function<std::string(const Served&)>& visit,
                     Visits when = Visits::AfterLaunchWork) {
    auto served = serve(arguments);
    if (!served) {
        return failed("did not print its device page's address");
    }
    if (!waitForScreen(*served, shows)) {
        return failed("did not reach its first screen");
    }
    Launch launch;
    launch.toHome = millisecondsSince(served->started);
    const auto settled = when == Visits::AfterLaunchWork ? launchWorkDone(*served) : launch.toHome;
    if (!settled) {
        return failed("did not finish the work of its launch");
    }
    launch.toLaunchWorkDone = *settled;
    if (std::string failure = visit(*served); !failure.empty()) {
        // A screen that never showed may be a program that died on the way there.
        const bool ended = served->program->threadProcessorMilliseconds().empty();
        return failed(ended ? failure + " (it had ended)" : failure);
    }
    const BenchClock::time_point stopping = BenchClock::now();
    if (!served->program->stop()) {
        return failed("did not stop cleanly: it " + served->program->ending);
    }
    launch.toStopped = millisecondsSince(stopping);
    launch.processor = served->program->processorMilliseconds;
    return launch;
}

Launch launchApp(const fs::path& root,
                 const std::function<std::string(const Served&)>& visit = visitFiveScreens,
                 Visits when = Visits::AfterLaunchWork) {
    return launchAndStop(appOn(root), showsHome, visit, when);
}

Launch launchDemo() {
    return launchAndStop(
        {(programsFolder() / "device_page_demo").string()},
        [](const std::string& screen) { return contains(screen, "\"children\""); },
        [](const Served&) { return std::string(); });
}

// A container built in a temporary folder of its own, so that benchmark runs side by side keep
// apart; its restored copies go beside it in that folder.
struct BuiltContainer {
    testing::TemporaryFolder folder{"morvane-coldstart"};
    FullContainer container;

    explicit BuiltContainer(const FullContainer::Contents& contents)
        : container(folder / "container", contents) {}
};

// One container per shape, built once for all the benchmarks that use it.
const FullContainer& container(std::size_t savedSpreads, bool limitOn, std::size_t forecasts = 8,
                               SignedIn signedIn = SignedIn::No) {
    static std::map<std::tuple<std::size_t, bool, std::size_t, SignedIn>, std::unique_ptr<BuiltContainer>>
        built;
    auto& slot = built[{savedSpreads, limitOn, forecasts, signedIn}];
    if (!slot) {
        FullContainer::Contents contents;
        contents.savedSpreads = savedSpreads;
        contents.limitSavedSpreads = limitOn;
        contents.forecastSpreads = forecasts;
        if (signedIn == SignedIn::AsReader) {
            contents.account = demoReader;
            contents.fullName = "Isolde Marrow";
        }
        if (signedIn == SignedIn::AsClient) {
            contents.account = demoClient;
        }
        // Its user has seen the demo reader's introduction video play by itself the first time.
        if (signedIn != SignedIn::No) {
            contents.seenReaderVideos = {"isolde-intro"};
        }
        slot = std::make_unique<BuiltContainer>(contents);
    }
    return slot->container;
}

// A launch left running long enough to finish its loads and writes, with `options` beside the
// container.
void warmUp(const fs::path& root, const std::vector<std::string>& options = {}) {
    if (auto served = serve(appOn(root, options))) {
        waitForScreen(*served, [](const std::string& screen) { return !screen.empty(); });
        ::usleep(1500 * 1000);
        served->program->stop();
    }
}

// Arguments: saved spreads, whether the limit of 100 loaded spreads is on, forecast spreads among
// them, and whether each launch is on a restored copy of the container. Goals: the start to the
// home screen within 1.3 times the demo's start to its screen (the median of the iterations' own
// ratios: the demo starts just before the app in each, so a burst of load meets both), and the
// stop after five screens, visited as soon as the home screen shows, within 50 ms. launch_work_ms:
// in a launch of its own, from the start until the work the launch queued is done.
void BM_ColdStartToHomeScreenThenStop(benchmark::State& state) {
    const auto& shape = container(static_cast<std::size_t>(state.range(0)), state.range(1) != 0,
                                  static_cast<std::size_t>(state.range(2)));
    const bool restored = state.range(3) != 0;
    // The first launch after the container was made writes the day's forecasts, and the next shows
    // the day's forecast over the home screen, once a day; the launches after those are measured.
    warmUp(shape.root());
    warmUp(shape.root());
    std::vector<double> homes;
    std::vector<double> demoHomes;
    std::vector<double> homeToDemo;
    std::vector<double> launchWork;
    std::vector<double> stops;
    std::vector<double> processor;
    // Each launch on a copy of its own when restored: a launch leaves its caches behind.
    const auto launchOn = [&](const std::function<std::string(const Served&)>& visit, Visits when) {
        const auto copy = restored ? std::make_unique<test_support::RestoredCopy>(shape.root()) : nullptr;
        return launchApp(copy ? copy->root() : shape.root(), visit, when);
    };
    for (auto _ : state) {
        const Launch demo = launchDemo();
        // A person who goes at once through five screens, and one who waits on the home screen.
        const Launch app = launchOn(visitFiveScreens, Visits::AtOnce);
        const Launch waiting = launchOn([](const Served&) { return std::string(); }, Visits::AfterLaunchWork);
        for (const auto& [who, launch] :
             {std::pair{"demo ", &demo}, {"app ", &app}, {"app waiting ", &waiting}}) {
            if (!launch->failure.empty()) {
                state.SkipWithError(("the " + std::string(who) + launch->failure).c_str());
                return;
            }
        }
        demoHomes.push_back(demo.toHome);
        homes.push_back(app.toHome);
        homeToDemo.push_back(app.toHome / demo.toHome);
        launchWork.push_back(waiting.toLaunchWorkDone);
        stops.push_back(app.toStopped);
        processor.push_back(app.processor);
        state.SetIterationTime(app.toHome / 1000);
    }
    state.counters["home_ms"] = medianOf(homes);
    state.counters["demo_home_ms"] = medianOf(demoHomes);
    state.counters["launch_work_ms"] = medianOf(launchWork);
    state.counters["cpu_ms"] = medianOf(processor);
    Goals goals(state);
    goals.add("home_to_demo", medianOf(homeToDemo), 1.3);
    goals.add("stop_ms", medianOf(stops), 50);
}
BENCHMARK(BM_ColdStartToHomeScreenThenStop)
    ->ArgNames({"spreads", "limit", "forecasts", "restored"})
    ->Args({1000, 1, 8, 0})
    ->Args({1000, 1, 8, 1})
    ->Args({1000, 1, 365, 0})
    ->Args({10, 0, 8, 0})
    ->Args({10000, 0, 8, 0})
    ->Args({10000, 1, 8, 0})
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);

// The percentile `share` (0.99: p99) of `values`, the nearest rank.
double percentileOf(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

int portOf(const std::string& serviceURL) {
    return std::atoi(serviceURL.substr(serviceURL.rfind(':') + 1).c_str());
}

// A request of the demo client's or reader's phone to the service's stand-in at `serviceURL`, as a
// form: `fields` after the account's own; the answer, parsed (discarded when there is none).
nlohmann::json askService(const std::string& serviceURL, const FullContainer::Contents::Account& account,
                          const std::string& fields) {
    const std::string form = "format=raw&option=com_mobileapp&email=" + account.email +
                             "&password=" + account.password + "&" + fields;
    return nlohmann::json::parse(
        request(portOf(serviceURL), "POST", "/index.php", form, "application/x-www-form-urlencoded"), nullptr,
        false);
}

bool answeredOK(const nlohmann::json& answer) {
    return answer.is_object() && answer.value("status", "") == "ok";
}

// A reading the demo client orders from the demo reader (a drawn Past, Present, Future), as the
// client's phone sends it, `purchase` telling it from others; its id, none when refused.
std::optional<long long> orderDemoReading(const std::string& serviceURL, const std::string& purchase) {
    const auto answer = askService(
        serviceURL, demoClient,
        "view=reading&task=spreadreading&spread=305&reader=1&cards=12%2C-47%2C3&deck=1&pid=" + purchase +
            "&rquestion=Will+the+move+bring+me+peace%3F");
    return answeredOK(answer) && answer.contains("readingID")
               ? std::optional(answer["readingID"].get<long long>())
               : std::nullopt;
}

// The reader's answer `task` ("question", "askphoto"...) with `message` to a reading, as the desk
// sends it; false when refused.
bool deskAnswers(const std::string& serviceURL, long long readingID, const std::string& task,
                 const std::string& message) {
    return answeredOK(askService(serviceURL, demoReader,
                                 "view=clients&task=" + task + "&readingID=" + std::to_string(readingID) +
                                     "&message=" + message));
}

// The readings of the demo client's that the demo reader's desk shows: two new ones (the walk opens
// the first; the other is among the client's earlier readings) and one the reader interpreted and the
// client answered with feedback, which waits for the reader's answer. False when the service refused
// a step.
bool setUpDemoDesk(const std::string& serviceURL) {
    const auto first = orderDemoReading(serviceURL, "taps-benchmark-1");
    const auto second = orderDemoReading(serviceURL, "taps-benchmark-2");
    const auto answered = orderDemoReading(serviceURL, "taps-benchmark-3");
    return first && second && answered &&
           deskAnswers(serviceURL, *answered, "submit", "The+cards+show+a+calm+home+by+spring.") &&
           answeredOK(askService(serviceURL, demoClient,
                                 "view=reading&task=reply&reading_id=" + std::to_string(*answered) +
                                     "&question=Thank+you%21+Will+it+be+before+the+summer%3F"));
}

// A photograph of 4:3, as a phone's camera takes one and the client sends it, as JPEG.
std::string smallPhoto() {
    services::Bitmap photo(320, 240);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y,
                           {static_cast<std::uint8_t>(x * 255 / photo.width()),
                            static_cast<std::uint8_t>(y * 255 / photo.height()), 120, 255});
        }
    }
    return services::ImageCodec::encode(photo, services::ImageFormat::JPEG, 80).value_or("");
}

// The demo client's photo sent for a reading whose reader asked for one, as the phone sends it;
// false when refused.
bool sendClientPhoto(const std::string& serviceURL, long long readingID) {
    const std::string boundary = "taps-benchmark-photo";
    std::string body;
    const auto field = [&](const std::string& name, const std::string& value) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                value + "\r\n";
    };
    for (const auto& [name, value] :
         std::initializer_list<std::pair<std::string, std::string>>{{"format", "raw"},
                                                                    {"option", "com_mobileapp"},
                                                                    {"view", "reading"},
                                                                    {"task", "photo"},
                                                                    {"email", demoClient.email},
                                                                    {"password", demoClient.password},
                                                                    {"reading", std::to_string(readingID)}}) {
        field(name, value);
    }
    body += "--" + boundary +
            "\r\nContent-Disposition: form-data; name=\"imagedata\"; filename=\"photo.jpg\"\r\n"
            "Content-Type: image/jpeg\r\n\r\n" +
            smallPhoto() + "\r\n--" + boundary + "--\r\n";
    return answeredOK(nlohmann::json::parse(
        request(portOf(serviceURL), "POST", "/index.php", body, "multipart/form-data; boundary=" + boundary),
        nullptr, false));
}

// The demo client's own readings from the demo reader, each in the state one of the client's screens
// needs: one whose reader asked for a photo, one whose reader asked a question, and one the client
// sent a photo in when asked, which is with the reader again. False when the service refused a step.
bool setUpClientReadings(const std::string& serviceURL) {
    const auto photoAsked = orderDemoReading(serviceURL, "taps-benchmark-photo");
    const auto questionAsked = orderDemoReading(serviceURL, "taps-benchmark-question");
    const auto photoSent = orderDemoReading(serviceURL, "taps-benchmark-sent");
    return photoAsked && questionAsked && photoSent &&
           deskAnswers(serviceURL, *photoAsked, "askphoto", "Please+send+a+photo+of+your+left+hand.") &&
           deskAnswers(serviceURL, *questionAsked, "question", "What+do+you+hope+the+move+brings%3F") &&
           deskAnswers(serviceURL, *photoSent, "askphoto", "Please+send+a+photo+of+your+new+home.") &&
           sendClientPhoto(serviceURL, *photoSent);
}

// What the stand-in holds for the account a launch is signed in to.
bool setUpReadingsFor(SignedIn account, const std::string& serviceURL) {
    return account == SignedIn::AsClient ? setUpClientReadings(serviceURL) : setUpDemoDesk(serviceURL);
}

// Per step of the first walks, in the walk's order: the screens it showed and the page's waits
// for its answer, one a launch.
struct FirstTaps {
    std::vector<std::string> keys;
    std::vector<std::vector<std::string>> shown;
    std::vector<std::vector<double>> answers;

    void add(const Met& met) {
        if (keys.empty()) {
            keys = met.keys;
            shown = met.shown;
            answers.resize(met.answers.size());
        }
        for (std::size_t i = 0; i < met.answers.size() && i < answers.size(); ++i) {
            answers[i].push_back(met.answers[i]);
        }
    }

    std::vector<double> all() const {
        std::vector<double> taps;
        for (const auto& step : answers) {
            taps.insert(taps.end(), step.begin(), step.end());
        }
        return taps;
    }
};

// The screens a walk does not open on some devices (`pad`: on iPad, `phones`: on the phones, or
// both), with why: those no tap of a person's opens and the other devices' own.
struct Unopened {
    const char* screen;
    bool phones;
    bool pad;
    const char* why;
};
const Unopened unopenedScreens[] = {
    {"WhatsNewViewController", true, true,
     "shows on the first launch of a version whose bundle lists new features; this bundle lists none"},
    {"LikeThisAppViewController", true, true,
     "a screen of the storyboard with no behaviour of its own that no control or segue leads to"},
    {"HomeSectionViewController", true, true,
     "stands in for a home section not yet built; the four sections are, and every title a screen asks for "
     "has a screen of its own"},
    {"iPhoneBootViewController", true, true,
     "shows at the launch until the home screen is ready, before any tap"},
    {"DailyForecastViewController", true, true,
     "shows by itself over the home screen at the day's first launch (the launches before the walk's met "
     "it)"},
    {"HomePageViewController", true, false, "iPad's home screen"},
    {"iPhoneHomeScreenViewController", false, true, "the phones' home screen"},
    {"DeckDetailViewController", true, false, "a pane of iPad's split view, beside a deck"},
    {"InstalledDecksDetailViewController", true, false, "a pane of iPad's split view, beside the decks"},
    {"SuiteDetailViewController", true, false, "a pane of iPad's split view, beside a suit"},
    {"TarotStoreDetailHomeViewController", true, false, "a pane of iPad's split view, beside the deck shop"},
    {"ShuffledDeckMasterViewController", true, false, "the list beside iPad's card picker"},
    {"SpreadMasterViewController", true, false, "the list beside iPad's spread"},
    {"SpreadTemplatePreViewController", true, false,
     "a pane of iPad's split view, beside a spread's question"},
    {"ReaderIntroTestimonialsViewController", true, false, "a pane of iPad's split view, beside a reader"},
    {"CardFullScreenDetailViewController", true, false, "iPad's full screen card, beside a list"},
    {"DeckInfoDetailViewController", true, false,
     "a shop deck's web page, which iPad shows beside the deck; the phones' deck page has no row for it"},
    {"CardFullScreenViewController", false, true,
     "the phones' full screen card; iPad shows it beside the list"},
    {"SpreadNotesViewController", false, true,
     "the phones' notes page; iPad opens a spread's notes in their editor"},
    {"TarotReaderIntroViewController", false, true,
     "the phones' page of a reader's video; iPad shows it with the testimonials beside the profile"},
    {"ClientTestimonialsViewController", false, true,
     "the phones' page of a reader's testimonials; iPad shows them with the video beside the profile"},
    {"NumerologyDetailViewController", false, true,
     "the phones' page of a spread's day number; iPad shows the number beside the spread"},
    {"CardGuideEditorViewController", false, true,
     "the phones' editor of a card's guide; iPad's card viewer edits the guide in place with its Edit"},
};

// Prints each step's first tap (median and longest of the launches) with the screens it showed,
// then the app's screens the walk did not open; answers how many those are.
std::size_t reportFirstTaps(const std::string& device, const FirstTaps& taps, double load) {
    std::printf(
        "\nFirst taps on %s, %zu launches, load %.1f (median / longest ms, the step, the screens then):\n",
        device.c_str(), taps.answers.empty() ? std::size_t{0} : taps.answers[0].size(), load);
    std::set<std::string> opened;
    for (std::size_t i = 0; i < taps.answers.size(); ++i) {
        const auto& times = taps.answers[i];
        std::printf("  %6.1f %6.1f  %-28s %s\n", medianOf(times),
                    *std::max_element(times.begin(), times.end()), taps.keys[i].c_str(),
                    joined(taps.shown[i]).c_str());
        opened.insert(taps.shown[i].begin(), taps.shown[i].end());
    }
    std::vector<std::string> missing;
    const auto screens = AppScreens::names(test_paths::sourceDir());
    std::set_difference(screens.begin(), screens.end(), opened.begin(), opened.end(),
                        std::back_inserter(missing));
    std::printf("Screens opened on %s: %zu of the app's %zu; not opened (%zu): %s\n", device.c_str(),
                screens.size() - missing.size(), screens.size(), missing.size(), joined(missing).c_str());
    const bool pad = device == "ipad";
    for (const Unopened& unopened : unopenedScreens) {
        if ((pad ? unopened.pad : unopened.phones) &&
            std::find(missing.begin(), missing.end(), unopened.screen) != missing.end()) {
            std::printf("  not opened: %s: %s\n", unopened.screen, unopened.why);
        }
    }
    std::fflush(stdout);
    return missing.size();
}

// The taps of a walk through the real screens, over the page's wire, on the full container
// signed in to the demo reader's account, on a device (0: iPhone 5, 1: iPhone 4, 2: iPad) against
// the service's stand-in, which offers the shop's decks, the readers and their packages, and holds
// three readings the demo client ordered from that reader (two new, one with the client's feedback on
// its interpretation): the first walk of each launch meets every screen for the first time
// (first_open_max_ms, goal 16 ms: pictures may come after the rows), the later walk of the launch
// that keeps what is held meets them again (p50_ms; p99_ms, goal 8 ms). Each iteration is the launch
// that keeps what is held, on a restored copy when the argument says, then the launch that changes
// it, then (where the container is kept) the demo client's launch on the container signed in to the
// client's account, whose stand-in holds the client's readings in the states its screens need; those
// two each on a fresh copy and a stand-in of its own. Each step's first taps and the app's screens the walk
// did not open are printed, with why where it is known (screens_not_opened, the app's own ones no tap reaches
// among them); load_1min is the machine's load as the walks end.
void BM_TapsOnRealScreens(benchmark::State& state) {
    constexpr int walksPerLaunch = 2;
    const auto& device = walkedDevices().at(static_cast<std::size_t>(state.range(0)));
    const bool restored = state.range(1) != 0;
    const std::string& service = ServiceStandIn::url();
    if (service.empty()) {
        state.SkipWithError("the service's stand-in did not start");
        return;
    }
    static const bool deskSetUp = setUpDemoDesk(service);
    if (!deskSetUp) {
        state.SkipWithError("the service's stand-in refused the demo client's readings");
        return;
    }
    const auto shapeFor = [](SignedIn account) -> const FullContainer& {
        return container(1000, true, 8, account);
    };
    const auto warmUpFor = [&](SignedIn account) {
        warmUp(shapeFor(account).root(), {"--device", device.option, "--service", service});
        warmUp(shapeFor(account).root(), {"--device", device.option, "--service", service});
    };
    warmUpFor(SignedIn::AsReader);
    // Only copies of the client's container are launched: once warmed up, it stays as it is.
    [[maybe_unused]] static const bool clientWarmedUp = (warmUpFor(SignedIn::AsClient), true);
    FirstTaps firstTaps;
    Met later;
    for (auto _ : state) {
        Met first;
        std::optional<double> toHome;
        for (const WalkedLaunch& walked : device.launches) {
            // The client's launch is on a fresh copy either way and meets the same as where the reader's
            // container is kept: it is walked there only.
            if (restored && walked.account == SignedIn::AsClient) {
                continue;
            }
            const auto& shape = shapeFor(walked.account);
            // A launch that keeps what the container holds walks twice: the later walk meets its
            // screens again.
            const int walks = walked.changesData ? 1 : walksPerLaunch;
            const auto copy = restored || walked.changesData
                                  ? std::make_unique<test_support::RestoredCopy>(shape.root())
                                  : nullptr;
            const auto ownService = walked.changesData ? std::make_unique<ServiceStandIn>() : nullptr;
            if (ownService && !setUpReadingsFor(walked.account, ownService->address())) {
                state.SkipWithError("a stand-in of the walk's own refused the demo accounts' readings");
                return;
            }
            const std::vector<std::string> options{"--device", device.option, "--service",
                                                   ownService ? ownService->address() : service};
            const Launch app = launchAndStop(
                appOn(copy ? copy->root() : shape.root(), options), showsHome, [&](const Served& served) {
                    for (int round = 0; round < walks; ++round) {
                        if (std::string failure = walk(served, walked.roads, round == 0 ? &first : &later);
                            !failure.empty()) {
                            return failure;
                        }
                    }
                    return std::string();
                });
            if (!app.failure.empty()) {
                state.SkipWithError(("the app on " + std::string(device.option) + " " + app.failure).c_str());
                return;
            }
            toHome = toHome.value_or(app.toHome);
        }
        firstTaps.add(first);
        state.SetIterationTime(toHome.value_or(0) / 1000);
    }
    const double load = loadAverage();
    const std::vector<double> firstOpens = firstTaps.all();
    state.counters["taps"] = static_cast<double>(firstOpens.size() + later.answers.size());
    state.counters["first_opens_over_16ms"] = static_cast<double>(
        std::count_if(firstOpens.begin(), firstOpens.end(), [](double ms) { return ms > 16; }));
    state.counters["p50_ms"] = medianOf(later.answers);
    state.counters["screens_not_opened"] =
        static_cast<double>(reportFirstTaps(device.option, firstTaps, load));
    if (restored) {
        std::printf(
            "  not opened: the client's reading screens: the demo client's launch is walked where the "
            "container is kept (restored:0)\n");
        std::fflush(stdout);
    }
    state.counters["load_1min"] = load;
    Goals goals(state);
    goals.add("first_open_max_ms", *std::max_element(firstOpens.begin(), firstOpens.end()), 16);
    goals.add("p99_ms", percentileOf(later.answers, 0.99), 8);
}
BENCHMARK(BM_TapsOnRealScreens)
    ->ArgNames({"device", "restored"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A tap on Saved as soon as the home screen shows, on 10,000 saved spreads with the load limit
// off, while the launch still reads them all: from the tap on the tarot menu's Saved row until
// the page has the list's screen (saved_tap_max_ms, the longest of the launches, goal 16 ms); its
// rows come once the spreads are read.
void BM_SavedTapWhileTheSpreadsAreRead(benchmark::State& state) {
    const auto& shape = container(10000, false);
    warmUp(shape.root());
    warmUp(shape.root());
    std::vector<double> taps;
    for (auto _ : state) {
        Met met;
        const Launch app = launchAndStop(
            appOn(shape.root(), {}), showsHome,
            [&](const Served& served) {
                return walk(served, {{"tarotButton", "Saved"}}, &met, Ending::Anywhere);
            },
            Visits::AtOnce);
        if (!app.failure.empty()) {
            state.SkipWithError(("the app " + app.failure).c_str());
            return;
        }
        taps.push_back(met.answers.back());
        state.SetIterationTime(met.answers.back() / 1000);
    }
    state.counters["saved_tap_median_ms"] = medianOf(taps);
    Goals(state).add("saved_tap_max_ms", *std::max_element(taps.begin(), taps.end()), 16);
}
BENCHMARK(BM_SavedTapWhileTheSpreadsAreRead)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Whether the screen shows a Trends list with its rows: each row tells a card's appearances.
bool showsTrendRows(const std::string& screen) {
    return contains(screen, "\"trendsTable\"") && contains(screen, " Appearance");
}

// A photograph of 12 MP as a phone's camera takes it, as JPEG.
std::string twelveMegapixelPhoto() {
    services::Bitmap photo(4000, 3000);
    for (int y = 0; y < photo.height(); ++y) {
        const auto shade = static_cast<std::uint8_t>(y * 255 / photo.height());
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y, {shade, static_cast<std::uint8_t>((x * 7 + y * 13) % 256), 90, 255});
        }
    }
    return services::ImageCodec::encode(photo, services::ImageFormat::JPEG, 90).value_or("");
}

// What `lookFor` finds on the screen once it shows there; none after the patience runs out.
std::optional<long long>
waitToFind(const Served& served,
           const std::function<std::optional<long long>(const nlohmann::json&)>& lookFor) {
    std::optional<long long> found;
    waitForScreen(served, [&](const std::string& screen) {
        const auto parsed = nlohmann::json::parse(screen, nullptr, false);
        found = parsed.is_discarded() ? std::nullopt : lookFor(parsed);
        return found.has_value();
    });
    return found;
}

// Sends `event` for the view named `key` once it shows; why not, or "".
std::string sendFor(const Served& served, const std::string& key, nlohmann::json event) {
    const auto id = waitToFind(served, [&](const nlohmann::json& screen) { return viewID(screen, key); });
    if (!id) {
        return "did not show " + key;
    }
    event["id"] = *id;
    return contains(request(served.port, "POST", "/api/event", event.dump()), "\"error\"")
               ? "refused the event on " + key
               : "";
}

// A person on iPad who makes a deck of their own and takes a 12 MP photograph from the photo
// library for its first card: the walk from the home screen to the card's picture chooser, the
// photograph handed to it over the page; why not, or "".
std::string takeInAPhoto(const Served& served, const std::string& deckName, const std::string& photo) {
    if (std::string failure = walk(served,
                                   {{"tarotButton", "Manage", "Create & Edit Decks", "Edit",
                                     Step("userDecks", toTheEnd), "Create New Deck"}},
                                   nullptr, Ending::Anywhere);
        !failure.empty()) {
        return failure;
    }
    for (const nlohmann::json& event :
         {nlohmann::json{{"type", "text"}, {"text", deckName}}, nlohmann::json{{"type", "return"}}}) {
        if (std::string failure = sendFor(served, "deckNameBox", event); !failure.empty()) {
            return failure;
        }
    }
    if (std::string failure = walk(served, {{"Wands", "Ace of Wands"}}, nullptr, Ending::Anywhere);
        !failure.empty()) {
        return failure;
    }
    const auto photos =
        waitToFind(served, [](const nlohmann::json& screen) { return alertButtonIndex(screen, "Photos"); });
    if (!photos) {
        return "did not ask for the picture's source";
    }
    request(served.port, "POST", "/api/event", nlohmann::json{{"type", "alert"}, {"index", *photos}}.dump());
    const auto chooser =
        waitToFind(served, [](const nlohmann::json& screen) { return viewID(screen, "pictureChooser"); });
    if (!chooser) {
        return "did not show the picture chooser";
    }
    return contains(request(served.port, "POST", "/api/upload/" + std::to_string(*chooser), photo),
                    "\"error\"")
               ? "refused the photograph"
               : "";
}

// From the stop signal to the end of the process, at once after a 12 MP photograph was taken in
// for a card of a new deck, on iPad, on the full container after long use (1000 saved spreads,
// a year of draws): the picture is still being decoded and shrunk for the cropping frame when
// the stop comes. Goal: stop_ms within 50 ms.
void BM_StopAfterALargePicture(benchmark::State& state) {
    const auto& shape = container(1000, true);
    const std::vector<std::string> options{"--device", "ipad"};
    // The first launch writes the day's forecasts and the next shows them over the home screen.
    warmUp(shape.root(), options);
    warmUp(shape.root(), options);
    const std::string photo = twelveMegapixelPhoto();
    std::vector<double> stops;
    int iteration = 0;
    for (auto _ : state) {
        const std::string deckName = "Stopped Deck " + std::to_string(++iteration);
        const Launch app = launchAndStop(
            appOn(shape.root(), options), showsHome,
            [&](const Served& served) { return takeInAPhoto(served, deckName, photo); }, Visits::AtOnce);
        if (!app.failure.empty()) {
            state.SkipWithError(("the app " + app.failure).c_str());
            return;
        }
        stops.push_back(app.toStopped);
        state.SetIterationTime(app.toStopped / 1000);
    }
    Goals(state).add("stop_ms", medianOf(stops), 50);
}
BENCHMARK(BM_StopAfterALargePicture)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// The first open of the lunar cycle's Trends list in a launch, from the forecast screen, as a
// person who goes there first comes to it, from the home screen without a pause: from the tap
// until the rows are on the page (rows_max_ms, the longest of the launches, goal 16 ms), on the
// full container with a year of draws, or on a restored copy of it when the argument says.
void BM_TrendsFirstOpen(benchmark::State& state) {
    const auto& shape = container(1000, true);
    const bool restored = state.range(0) != 0;
    warmUp(shape.root());
    warmUp(shape.root());
    std::vector<double> rows;
    for (auto _ : state) {
        const auto copy = restored ? std::make_unique<test_support::RestoredCopy>(shape.root()) : nullptr;
        const Launch app = launchApp(
            copy ? copy->root() : shape.root(),
            [&](const Served& served) {
                if (std::string failure = walk(served, {{"forecastButton", Step("forecastTable", toTheEnd)}},
                                               nullptr, Ending::Anywhere);
                    !failure.empty()) {
                    return failure;
                }
                std::optional<long long> id;
                if (!waitForScreen(served, [&](const std::string& screen) {
                        const auto parsed = nlohmann::json::parse(screen, nullptr, false);
                        id = parsed.is_discarded() ? std::nullopt : viewID(parsed, "TarotCurrentTrendsCell");
                        return id.has_value();
                    })) {
                    return std::string("did not show its Trends lists");
                }
                const BenchClock::time_point tapped = BenchClock::now();
                request(served.port, "POST", "/api/event",
                        nlohmann::json{{"type", "tap"}, {"id", *id}}.dump());
                if (!waitForScreen(served, showsTrendRows)) {
                    return std::string("did not show the rows of its Trends list");
                }
                rows.push_back(millisecondsSince(tapped));
                return walk(served, {{"backButton", "backButton"}});
            },
            Visits::AtOnce);
        if (!app.failure.empty()) {
            state.SkipWithError(("the app " + app.failure).c_str());
            return;
        }
        state.SetIterationTime(rows.back() / 1000);
    }
    state.counters["rows_median_ms"] = medianOf(rows);
    Goals goals(state);
    goals.add("rows_max_ms", *std::max_element(rows.begin(), rows.end()), 16);
}
BENCHMARK(BM_TrendsFirstOpen)
    ->ArgNames({"restored"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The version of an encoded screen, as the device page keeps it to ask for the next; none when
// the answer is no screen.
std::optional<long long> versionOf(const std::string& screen) {
    const auto parsed = nlohmann::json::parse(screen, nullptr, false);
    return parsed.is_object() && parsed.contains("version")
               ? std::optional(parsed["version"].get<long long>())
               : std::nullopt;
}

// The device page's long polls at a launch, as a page opened at once makes them: the first shows
// the boot screen, which gives way to the home screen by itself, with no event from the page. From
// the boot screen's answer until the next long poll brings the home screen (page_sees_home_ms, the
// median, goal 16 ms): a change nobody asked for must reach the page within about a frame.
void BM_PageSeesTheHomeScreenAfterTheBootScreen(benchmark::State& state) {
    const auto& shape = container(1000, true);
    warmUp(shape.root());
    warmUp(shape.root());
    std::vector<double> seen;
    for (auto _ : state) {
        auto served = serve(appOn(shape.root()));
        if (!served) {
            state.SkipWithError("the app did not print its device page's address");
            return;
        }
        const std::string boot = request(served->port, "GET", "/api/screen?since=-1");
        const auto version = versionOf(boot);
        if (!version || showsHome(boot)) {
            // The launch outran the first poll: nothing is left for a long poll to see.
            served->program->stop();
            continue;
        }
        const BenchClock::time_point answered = BenchClock::now();
        const std::string home =
            request(served->port, "GET", "/api/screen?since=" + std::to_string(*version));
        const double waited = millisecondsSince(answered);
        served->program->stop();
        if (!showsHome(home)) {
            state.SkipWithError("the long poll after the boot screen did not bring the home screen");
            return;
        }
        seen.push_back(waited);
        state.SetIterationTime(waited / 1000);
    }
    if (seen.empty()) {
        state.SkipWithError("no launch showed its boot screen to the first poll");
        return;
    }
    Goals(state).add("page_sees_home_ms", medianOf(seen), 16);
}
BENCHMARK(BM_PageSeesTheHomeScreenAfterTheBootScreen)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

} // namespace
