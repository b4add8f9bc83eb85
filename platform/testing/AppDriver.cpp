/*
 * Drives an app in memory for tests. The constructor clears the main run loop and sets the manual
 * clock before building the application, then points the shared container at the given folder or
 * at a temporary one. Views are found by a depth-first walk of the window that visits later
 * siblings first and, when nothing shows, scrolls each shown table through. Actions build a JSON
 * event carrying the found view's id and go through the device controls' dispatch, or straight to
 * the event dispatcher. Each records its error in lastError_ and, once dispatched, runs the main
 * loop until idle. The destructor stops the notification schedule, then terminates and drains the
 * app before clearing the loop.
 */
#include "platform/testing/AppDriver.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScreenEncoder.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TypedEdits.h"
#include "platform/ui/ViewEncoder.h"
#include "platform/web/DeviceControls.h"

#include <algorithm>
#include <functional>

namespace testing {

using foundation::Json;

namespace {

// The text a person sees: a label's text, a button's current title, or the text of a field or text
// view. Every other view has none, so a text search never matches it.
std::string visibleText(const ui::View& view) {
    if (auto label = dynamic_cast<const ui::Label*>(&view))
        return label->text();
    if (auto button = dynamic_cast<const ui::Button*>(&view))
        return button->currentTitle();
    if (auto field = dynamic_cast<const ui::TextField*>(&view))
        return field->text();
    if (auto text = dynamic_cast<const ui::TextView*>(&view))
        return text->text();
    return {};
}

// Front-most first: later siblings are drawn over earlier ones.
std::shared_ptr<ui::View> search(const std::shared_ptr<ui::View>& view,
                                 const std::function<bool(const ui::View&)>& matches) {
    // A hidden view, or one with alpha at or below 0.01, hides its whole subtree, so neither it
    // nor any child can match.
    if (view->isHidden() || view->alpha() <= 0.01)
        return nullptr;
    // Children are searched before the view itself, last subview first, so the deepest front-most
    // match wins over the views that contain it.
    for (auto it = view->subviews().rbegin(); it != view->subviews().rend(); ++it)
        if (auto found = search(*it, matches))
            return found;
    return matches(*view) ? view : nullptr;
}

// Gathers every shown table, an outer table before the tables inside it, and skips hidden or
// transparent subtrees just as search does.
void collectTables(const std::shared_ptr<ui::View>& view,
                   std::vector<std::shared_ptr<ui::TableView>>& tables) {
    if (view->isHidden() || view->alpha() <= 0.01)
        return;
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(view))
        tables.push_back(table);
    for (const auto& child : view->subviews())
        collectTables(child, tables);
}

// Tables hold cells for the rows on screen only: a view not found may be in a row further along,
// so each shown table is scrolled through a screen at a time, as a person looks for a row. The
// table stays where the view was found.
std::shared_ptr<ui::View> searchScrolling(const std::shared_ptr<ui::View>& root,
                                          const std::function<bool(const ui::View&)>& matches) {
    // The plain search runs first, so a view already on screen is found without scrolling
    // anything.
    if (auto found = search(root, matches))
        return found;
    std::vector<std::shared_ptr<ui::TableView>> tables;
    collectTables(root, tables);
    for (const auto& table : tables) {
        ui::Point start = table->contentOffset();
        // Each step is one page. The step is at least one point, so even a table of zero height
        // moves on and the loop ends.
        double step = std::max(1.0, table->bounds().height());
        double last = table->maximumContentOffset().y;
        // y is clamped to last, so the final page ends exactly at the bottom. For example, with a
        // minimum of 0, a height of 400 and a maximum of 900, the loop visits 0, 400, 800 and 900.
        for (double y = table->minimumContentOffset().y;; y = std::min(y + step, last)) {
            table->setContentOffset({start.x, y});
            // Lays the rows out at the new offset so that their cells exist before the search.
            table->layoutIfNeeded();
            // Only this table's subtree is searched again. On a match the offset is left as it is,
            // so the view stays on screen.
            if (auto found = search(table, matches))
                return found;
            if (y >= last)
                break;
        }
        // Nothing was found, so the table goes back to where it was before the next table is
        // tried.
        table->setContentOffset(start);
    }
    return nullptr;
}

// A clean main loop and a manual clock come before the application, whose views use them.
std::unique_ptr<ui::Application> startApplication(std::shared_ptr<ui::ApplicationDelegate> delegate,
                                                  const DriverOptions& options) {
    foundation::RunLoop::main().reset();
    foundation::Clock::shared().useManual(options.now);
    return std::make_unique<ui::Application>(std::move(delegate), options.device, options.orientation);
}

} // namespace

// Members are built in declaration order. The temporary folder, made only when no container is
// given, comes before container_, which reads its path. The application comes before events_,
// which is built from it. The container scope comes last. At destruction the scope restores the
// previous container before the owned folder is removed.
AppDriver::AppDriver(std::shared_ptr<ui::ApplicationDelegate> delegate, DriverOptions options)
    : ownedContainer_(options.container.empty() ? std::make_unique<TemporaryFolder>("morvane-driver")
                                                : nullptr),
      container_(ownedContainer_ ? ownedContainer_->path() : options.container),
      app_(startApplication(std::move(delegate), options)), events_(*app_),
      containerScope_(container_, options.bundle.empty() ? foundation::Container::shared().bundleResources()
                                                         : options.bundle) {}

// Teardown order: the schedule stops, terminate lets the app run its ending, and the loop drains
// what that queued. Then the app goes, and the loop is cleared of anything it left behind.
AppDriver::~AppDriver() {
    services::NotificationScheduler::shared().stop();
    if (app_)
        app_->terminate();
    foundation::RunLoop::main().runUntilIdle();
    app_.reset();
    foundation::RunLoop::main().reset();
}

// As on a device, notifications that came due before the launch wait as banners.
void AppDriver::launch(const Json& launchOptions) {
    services::NotificationScheduler::shared().start();
    app_->launch(launchOptions);
    // Runs the loop so that the work the launch queued is done before the test looks.
    runUntilIdle();
}

void AppDriver::runUntilIdle() {
    foundation::RunLoop::main().runUntilIdle();
}

void AppDriver::advance(double seconds) {
    foundation::RunLoop::main().advance(seconds);
}

std::shared_ptr<ui::View> AppDriver::findByName(std::string_view name) const {
    return searchScrolling(app_->window(), [&](const ui::View& v) { return v.name() == name; });
}

// An empty text never matches, so an empty key cannot pick a view that shows nothing.
std::shared_ptr<ui::View> AppDriver::findByText(std::string_view text) const {
    return searchScrolling(app_->window(),
                           [&](const ui::View& v) { return !text.empty() && visibleText(v) == text; });
}

// Both searches may scroll tables, so a name match in a far row is taken over a text match already
// on screen.
std::shared_ptr<ui::View> AppDriver::find(std::string_view key) const {
    if (auto byName = findByName(key))
        return byName;
    return findByText(key);
}

// An empty string from dispatch means the event was applied. The loop runs either way, so whatever
// the event changed settles.
bool AppDriver::send(const Json& event) {
    lastError_ = web::DeviceControls::dispatch(event, events_);
    runUntilIdle();
    return lastError_.empty();
}

bool AppDriver::upload(std::string_view key, std::string bytes) {
    auto view = find(key);
    // When no view is found the loop still runs, unlike in sendTo, which returns before it.
    lastError_ = view ? events_.upload(view->viewID(), std::move(bytes))
                      : "no view named or showing \"" + std::string(key) + "\"";
    runUntilIdle();
    return lastError_.empty();
}

bool AppDriver::sendTo(std::string_view key, Json event) {
    auto view = find(key);
    if (!view) {
        lastError_ = "no view named or showing \"" + std::string(key) + "\"";
        return false;
    }
    // The id is the view's own, so dispatch reaches exactly the view found, whichever of its name
    // or text matched.
    event["id"] = view->viewID();
    return send(event);
}

bool AppDriver::tap(std::string_view key) {
    return sendTo(key, {{"type", "tap"}});
}

// Skips both the lookup and the JSON path and taps the given view through the dispatcher.
bool AppDriver::tap(ui::View& view) {
    lastError_ = events_.tap(view);
    runUntilIdle();
    return lastError_.empty();
}

bool AppDriver::type(std::string_view key, const std::string& text) {
    return sendTo(key, {{"type", "text"}, {"text", text}});
}

bool AppDriver::typeKeys(std::string_view key, const std::string& text) {
    auto view = find(key);
    // Edits start at the end of the current text, counted in UTF-16 units. When no view is found
    // this gives 0, and sendTo then fails.
    std::size_t at = view ? ui::utf16Length(visibleText(*view)) : 0;
    Json edits = Json::array();
    for (std::size_t offset = 0; offset < text.size();) {
        std::size_t length = 1;
        // length comes back as the code point's byte count in the UTF-8 text and is used both to
        // cut the edit and to step on.
        const char32_t codePoint = ui::codePointAt(text, offset, length);
        edits.push_back({{"from", at}, {"to", at}, {"text", text.substr(offset, length)}});
        // A code point above 0xFFFF takes two UTF-16 units. For example, typing a, then such a
        // code point, then b after 3 units gives edits at 3, 4 and 6.
        at += codePoint > 0xFFFF ? 2 : 1;
        offset += length;
    }
    return sendTo(key, {{"type", "text"}, {"edits", edits}});
}

bool AppDriver::paste(std::string_view key, const std::string& text) {
    auto view = find(key);
    // One edit carries the whole text at the end of the input, so the input takes or refuses all
    // of it.
    const std::size_t at = view ? ui::utf16Length(visibleText(*view)) : 0;
    return sendTo(key,
                  {{"type", "text"}, {"edits", Json::array({{{"from", at}, {"to", at}, {"text", text}}})}});
}

bool AppDriver::pressReturn(std::string_view key) {
    return sendTo(key, {{"type", "return"}});
}

bool AppDriver::selectRow(std::string_view tableKey, std::size_t section, std::size_t row) {
    // The section and row go into the event as given, with no check here against the table's
    // counts.
    return sendTo(tableKey, {{"type", "select"}, {"section", section}, {"row", row}});
}

bool AppDriver::deleteRow(std::string_view tableKey, std::size_t section, std::size_t row) {
    return sendTo(tableKey, {{"type", "delete"}, {"section", section}, {"row", row}});
}

bool AppDriver::insertRow(std::string_view tableKey, std::size_t section, std::size_t row) {
    return sendTo(tableKey, {{"type", "insert"}, {"section", section}, {"row", row}});
}

bool AppDriver::moveRow(std::string_view tableKey, std::size_t section, std::size_t row, std::size_t toRow) {
    return sendTo(tableKey, {{"type", "move"}, {"section", section}, {"row", row}, {"toRow", toRow}});
}

bool AppDriver::swipe(std::string_view key, std::string_view direction) {
    return sendTo(key, {{"type", "swipe"}, {"direction", direction}});
}

bool AppDriver::answerAlert(long buttonIndex) {
    // The event carries no view id, only the button index.
    return send({{"type", "alert"}, {"index", buttonIndex}});
}

bool AppDriver::answerAlert(std::string_view buttonTitle) {
    auto front = alert();
    if (!front) {
        lastError_ = "no alert on screen";
        return false;
    }
    // Titles are compared in index order, so when two buttons share a title the one with the lower
    // index is pressed.
    for (long i = 0; i < front->numberOfButtons(); ++i)
        if (front->buttonTitleAtIndex(i) == buttonTitle)
            return answerAlert(i);
    lastError_ = "the alert has no button \"" + std::string(buttonTitle) + "\"";
    return false;
}

Json AppDriver::screen() const {
    return ui::ScreenEncoder::encode(*app_);
}

std::string AppDriver::screenText() const {
    // Only the root entry of the encoded screen is described.
    return ui::ViewEncoder::describe(screen()["root"]);
}

} // namespace testing
