/*
 * Turns JSON event descriptions into calls on the application's views and returns "" on success or
 * a sentence saying why nothing happened. dispatch reads "type" and routes the event to a handler.
 * Most handlers first resolve "id" through target and findView, so only views that are in the
 * window's tree and visible can be reached. Taps are hit-tested from a window point and offered to
 * a long-press recogniser that the hold satisfies, then to tap recognisers and handleTap from the
 * touched view outwards. Other gestures go to the nearest matching recogniser or fall back to an
 * enclosing ScrollView. Row, value and text events choose their behaviour by the view's concrete
 * type through dynamic casts.
 */
#include "platform/ui/EventDispatcher.h"

#include "platform/foundation/Date.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FileChooserButton.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TypedEdits.h"
#include "platform/ui/VideoPlayerView.h"
#include "platform/ui/ViewController.h"

#include <cmath>
#include <functional>

namespace ui {

using foundation::Json;
using foundation::jsonDouble;
using foundation::jsonInteger;
using foundation::jsonMember;
using foundation::jsonText;

namespace {

// Depth-first, the view itself before its subviews, which are taken in order; the first match
// wins, so a later duplicate id is never found. Visibility is checked by findView, not here.
std::shared_ptr<View> findIn(const std::shared_ptr<View>& view, std::uint64_t id) {
    if (view->viewID() == id)
        return view;
    for (const auto& child : view->subviews())
        if (auto found = findIn(child, id))
            return found;
    return nullptr;
}

// Subviews are searched last to first and each subtree before its root, so the last-added alert
// wins over earlier siblings and over its own ancestors. A hidden alert is skipped and the search
// goes on to earlier siblings.
std::shared_ptr<AlertView> lastAlertIn(const std::shared_ptr<View>& view) {
    for (auto it = view->subviews().rbegin(); it != view->subviews().rend(); ++it)
        if (auto found = lastAlertIn(*it))
            return found;
    auto alert = std::dynamic_pointer_cast<AlertView>(view);
    return alert && view->isVisibleInTree() ? alert : nullptr;
}

// The recogniser of `kind` nearest the touched view, going outwards.
std::shared_ptr<GestureRecognizer>
recognizerFor(const std::shared_ptr<View>& touched, GestureKind kind,
              const std::function<bool(const GestureRecognizer&)>& accepts = {}) {
    // On each view up the chain, recognisers are tried in stored order; the first enabled one of
    // the kind that `accepts` (when given) lets through is returned.
    for (auto v = touched; v; v = v->superview())
        for (const auto& g : v->gestureRecognizers())
            if (g->kind() == kind && g->isEnabled() && (!accepts || accepts(*g)))
                return g;
    return nullptr;
}

// The bounds centre in window coordinates, where a tap on the view as a whole lands.
Point centerOf(const View& view) {
    Rect b = view.bounds();
    return view.convertToWindow(b.center());
}

// Collects the leaves of the visible controller tree: a front controller with visible children A
// and B, neither having children, yields [A, B], and the front controller itself gets nothing.
void controllersToShake(const std::shared_ptr<ViewController>& c,
                        std::vector<std::shared_ptr<ViewController>>& out) {
    auto children = c->visibleChildViewControllers();
    if (children.empty())
        out.push_back(c);
    for (auto& child : children)
        controllersToShake(child, out);
}

// A direction seen on screen, turned into `view`'s own coordinates.
unsigned directionIn(const View& view, double dx, double dy) {
    // Converting two window points and subtracting cancels the view's offset and leaves only the
    // direction in the view's own axes. Ties go to the horizontal axis.
    Point origin = view.convertFromWindow({0, 0});
    Point moved = view.convertFromWindow({dx, dy});
    double x = moved.x - origin.x, y = moved.y - origin.y;
    if (std::fabs(x) >= std::fabs(y))
        return x >= 0 ? SwipeRight : SwipeLeft;
    return y >= 0 ? SwipeDown : SwipeUp;
}

} // namespace

std::shared_ptr<View> EventDispatcher::findView(std::uint64_t id) const {
    auto found = findIn(app_.window(), id);
    return found && found->isVisibleInTree() ? found : nullptr;
}

std::shared_ptr<AlertView> EventDispatcher::frontAlert() const {
    return lastAlertIn(app_.window());
}

std::shared_ptr<View> EventDispatcher::target(const Json& event, std::string& error) const {
    auto view = findView(static_cast<std::uint64_t>(jsonInteger(jsonMember(event, "id"))));
    if (!view)
        error = "no such view on screen";
    return view;
}

std::string EventDispatcher::tapAt(Point windowPoint, double heldFor) {
    auto& window = *app_.window();
    // Hit-testing in window coordinates means a view covered by another at that point is never
    // reached.
    auto hit = window.hitTest(window.convertFromWindow(windowPoint));
    if (!hit)
        return "nothing takes a touch there";
    // A second owner of the touched view while the recogniser and control callbacks below run.
    auto keepAlive = hit;
    // A touch held long enough is claimed by a long-press recogniser, and the controls under it
    // never see the touch end; without one a slow tap is still a tap.
    auto heldLongEnough = [heldFor](const GestureRecognizer& g) {
        return heldFor >= g.minimumPressDuration();
    };
    if (auto press = recognizerFor(hit, GestureKind::LongPress, heldLongEnough)) {
        // Delivered as Began then Ended at the same point with no translation. A recogniser
        // needing 0.5 s takes a 0.8 s hold, while a 0.3 s hold falls through to the tap path
        // below.
        press->deliver({GestureState::Began, windowPoint, {0, 0}, 1.0, 0.0});
        press->deliver({GestureState::Ended, windowPoint, {0, 0}, 1.0, 0.0});
        return "";
    }
    // On each view up the chain, an enabled tap recogniser wins over the view's own handleTap, and
    // the first view that takes the tap ends the walk.
    for (auto v = hit; v; v = v->superview()) {
        for (const auto& g : v->gestureRecognizers()) {
            if (g->kind() == GestureKind::Tap && g->isEnabled()) {
                g->deliver({GestureState::Ended, windowPoint, {0, 0}, 1.0, 0.0});
                return "";
            }
        }
        // handleTap gets the point in that view's own coordinates.
        if (v->handleTap(v->convertFromWindow(windowPoint)))
            return "";
    }
    return "";
}

std::string EventDispatcher::tap(View& view, double heldFor) {
    // Checked before hit testing, so a detached or hidden view gives this error instead of a tap
    // at whatever lies under its centre.
    if (!view.window() || !view.isVisibleInTree())
        return "the view is not on screen";
    return tapAt(centerOf(view), heldFor);
}

// "duration": how long the finger stayed down, in seconds (a quick tap without it).
std::string EventDispatcher::tapEvent(const Json& event) {
    // A negative duration counts as zero.
    double heldFor = std::max(0.0, jsonDouble(jsonMember(event, "duration")));
    const Json& x = jsonMember(event, "x");
    // Numeric x and y together win over an id; they are window points and need no target view.
    if (x.is_number() && jsonMember(event, "y").is_number())
        return tapAt({jsonDouble(x), jsonDouble(jsonMember(event, "y"))}, heldFor);
    std::string error;
    auto view = target(event, error);
    return view ? tap(*view, heldFor) : error;
}

// Continuous gestures arrive whole (began, changed with the amounts, ended) or phase by phase.
std::string EventDispatcher::gestureEvent(GestureKind kind, const Json& event) {
    std::string error;
    auto view = target(event, error);
    if (!view)
        return error;
    Point amount{jsonDouble(jsonMember(event, "dx")), jsonDouble(jsonMember(event, "dy"))};
    // A missing scale means no zoom change (1.0), not a zoom to zero.
    double scale = jsonMember(event, "scale").is_number() ? jsonDouble(jsonMember(event, "scale")) : 1.0;
    double rotation = jsonDouble(jsonMember(event, "rotation"));
    Point location = centerOf(*view);
    auto recognizer = recognizerFor(view, kind);
    // With no recogniser, the nearest enclosing ScrollView takes the gesture. A pan moves the
    // offset against the finger: dx 30 from offset (0, 100) asks for (-30, 100). A long press or
    // rotation reaching a scroll view is consumed with no effect.
    if (!recognizer) {
        for (auto v = view; v; v = v->superview()) {
            auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
            if (!scroll)
                continue;
            if (kind == GestureKind::Pan) {
                Point offset = scroll->contentOffset();
                scroll->scrollByUser({offset.x - amount.x, offset.y - amount.y});
            } else if (kind == GestureKind::Pinch) {
                // Scale multiplies the current zoom: 2.0 at zoom 1.5 asks for 3.0.
                scroll->setZoomScale(scroll->zoomScale() * scale);
            }
            return "";
        }
        return "nothing recognises that gesture there";
    }
    // "began" carries no amount, while "changed" and "ended" carry the event's amounts. A missing
    // or unknown phase sends the whole gesture in one go.
    std::string phase = jsonText(jsonMember(event, "phase"));
    auto send = [&](GestureState state, Point t, double s, double r) {
        // Every phase is reported at the target view's centre, whichever recogniser receives it.
        recognizer->deliver({state, location, t, s, r});
    };
    if (phase == "began")
        send(GestureState::Began, {0, 0}, 1.0, 0.0);
    else if (phase == "changed")
        send(GestureState::Changed, amount, scale, rotation);
    else if (phase == "ended")
        send(GestureState::Ended, amount, scale, rotation);
    else {
        send(GestureState::Began, {0, 0}, 1.0, 0.0);
        send(GestureState::Changed, amount, scale, rotation);
        send(GestureState::Ended, amount, scale, rotation);
    }
    return "";
}

std::string EventDispatcher::swipeEvent(const Json& event) {
    std::string error;
    auto view = target(event, error);
    if (!view)
        return error;
    std::string direction = jsonText(jsonMember(event, "direction"));
    // Only the four names give a unit vector; anything else leaves both at zero and is refused.
    double dx = direction == "left" ? -1 : direction == "right" ? 1 : 0;
    double dy = direction == "up" ? -1 : direction == "down" ? 1 : 0;
    if (dx == 0 && dy == 0)
        return "unknown swipe direction";
    for (auto v = view; v; v = v->superview()) {
        // The direction is recomputed for each ancestor because each sees it in its own axes. A
        // recogniser matches when its direction mask shares a bit with it.
        unsigned own = directionIn(*v, dx, dy);
        for (const auto& g : v->gestureRecognizers()) {
            if (g->kind() == GestureKind::Swipe && g->isEnabled() && (g->direction() & own)) {
                // Delivered at the target view's centre even when the recogniser sits on an
                // ancestor.
                g->deliver({GestureState::Ended, centerOf(*view), {0, 0}, 1.0, 0.0});
                return "";
            }
        }
        if (v->handleSwipe(own))
            return "";
    }
    return "nothing recognises that swipe there";
}

std::string EventDispatcher::rowEvent(const std::string& type, const Json& event) {
    std::string error;
    auto view = target(event, error);
    if (!view)
        return error;
    // A negative section clamps to 0, but a negative row is refused.
    auto section = static_cast<std::size_t>(std::max(0LL, jsonInteger(jsonMember(event, "section"))));
    long long row = jsonInteger(jsonMember(event, "row"));
    if (row < 0)
        return "no such row";
    IndexPath path{section, static_cast<std::size_t>(row)};
    if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
        // Checked before any edit, so select, delete, insert and move all need an existing row,
        // insert included.
        if (path.row >= table->numberOfRowsInSection(path.section))
            return "no such row";
        if (type == "select") {
            table->selectRowByUser(path);
            return "";
        }
        if (type == "move") {
            long long toRow = jsonInteger(jsonMember(event, "toRow"));
            // A negative toRow fails without calling the table. The destination stays in the same
            // section, and its upper bound is left to moveRowByUser.
            bool moved = toRow >= 0 && table->moveRowByUser(path, {section, static_cast<std::size_t>(toRow)});
            return moved ? "" : "that row cannot be moved there";
        }
        // Every type other than select and move lands here; dispatch sends only insert and delete
        // besides them.
        bool done = type == "delete" ? table->deleteRowByUser(path) : table->insertRowByUser(path);
        return done ? "" : "that row cannot be edited";
    }
    if (type != "select")
        return "only table rows can be edited";
    // A picker takes the row within the section used as its component; segmented controls and
    // carousels use the row alone.
    if (auto picker = std::dynamic_pointer_cast<PickerView>(view))
        picker->selectByUser(path.row, path.section);
    else if (auto segmented = std::dynamic_pointer_cast<SegmentedControl>(view))
        segmented->selectByUser(static_cast<int>(row));
    else if (auto carousel = std::dynamic_pointer_cast<CarouselView>(view))
        carousel->selectByUser(path.row);
    else
        return "the view has no rows";
    return "";
}

std::string EventDispatcher::valueEvent(const Json& event) {
    std::string error;
    auto view = target(event, error);
    if (!view)
        return error;
    const Json& value = jsonMember(event, "value");
    if (auto slider = std::dynamic_pointer_cast<Slider>(view))
        slider->setValueByUser(jsonDouble(value));
    else if (auto toggle = std::dynamic_pointer_cast<Switch>(view)) {
        // The switch is flipped through its tap handler only when the wanted state differs, so
        // sending its current state does nothing.
        if (toggle->isOn() != foundation::jsonBool(value))
            toggle->handleTap({});
    } else if (auto picker = std::dynamic_pointer_cast<DatePicker>(view)) {
        // A number goes through jsonDate, which can fail. Text is parsed in the pattern of the
        // picker's current mode.
        if (value.is_number()) {
            auto date = foundation::jsonDate(value);
            if (!date)
                return "the date is out of range";
            picker->setDateByUser(*date);
        } else if (!picker->setValueTextByUser(jsonText(value)))
            return "the date does not read";
    } else if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view)) {
        // A scroll view reads x and y from the event, not "value", so "value" and "scroll" events
        // reach it alike.
        scroll->scrollByUser({jsonDouble(jsonMember(event, "x")), jsonDouble(jsonMember(event, "y"))});
    } else if (auto player = std::dynamic_pointer_cast<VideoPlayerView>(view)) {
        if (!player->setStateByUser(jsonText(value)))
            return "the video does not take that state";
    } else {
        return "the view takes no value";
    }
    return "";
}

std::string EventDispatcher::textEvent(const std::string& type, const Json& event) {
    std::string error;
    auto view = target(event, error);
    if (!view)
        return error;
    auto field = std::dynamic_pointer_cast<TextField>(view);
    auto textView = std::dynamic_pointer_cast<TextView>(view);
    if (!field && !textView)
        return "the view takes no text";
    if (type == "focus")
        return view->becomeFirstResponder() ? "" : "the view refuses focus";
    if (type == "blur")
        return view->resignFirstResponder() ? "" : "the view keeps focus";
    if (type == "return") {
        // In a text view, a return appends a newline at the end of the whole text.
        if (field)
            field->pressReturn();
        else
            textView->typeText(textView->text() + "\n");
        return "";
    }
    // An "edits" array wins over "text"; plain text goes to the input's typeText as one call.
    const Json& edits = jsonMember(event, "edits");
    if (edits.is_array())
        return editsEvent(*view, edits);
    std::string text = jsonText(jsonMember(event, "text"));
    bool typed = field ? field->typeText(text) : textView->typeText(text);
    return typed ? "" : "the text was refused";
}

// The keys typed, a deletion or a paste, each offered to the input as its own replacement, in
// order: one the input refuses changes nothing, and the edits after it still count.
std::string EventDispatcher::editsEvent(View& view, const Json& edits) {
    auto* field = dynamic_cast<TextField*>(&view);
    auto* textView = dynamic_cast<TextView*>(&view);
    // Reached only from textEvent after its casts, so one of the two pointers is set. A field must
    // be enabled; a text view must be editable.
    if (field ? !field->isEnabled() : !textView->isEditable())
        return "the view takes no text";
    // Focus is taken first when not already held.
    if (!view.isFirstResponder() && !view.becomeFirstResponder())
        return "the view refuses focus";
    std::vector<TypedEdit> list;
    for (const Json& edit : edits) {
        // From is at least 0 and to at least from: from 5, to 2 becomes the empty range 5..5, an
        // insertion at 5.
        const auto from = std::max(0LL, jsonInteger(jsonMember(edit, "from")));
        const auto to = std::max(from, jsonInteger(jsonMember(edit, "to")));
        list.push_back({static_cast<std::size_t>(from), static_cast<std::size_t>(to),
                        jsonText(jsonMember(edit, "text"))});
    }
    // Holds the view while the replacement callbacks run.
    auto keepAlive = view.shared_from_this();
    // The text is handed over as a getter that reads the input when called, not as a copy taken
    // now.
    applyTypedEdits([&] { return field ? field->text() : textView->text(); },
                    [&](TextRange range, const std::string& text) {
                        return field ? field->replaceByUser(range, text)
                                     : textView->replaceByUser(range, text);
                    },
                    list);
    return "";
}

std::string EventDispatcher::appEvent(const std::string& type, const Json& event) {
    if (type == "orientation") {
        std::string value = jsonText(jsonMember(event, "value"));
        if (value != "portrait" && value != "landscape")
            return "orientation must be portrait or landscape";
        // Landscape always means LandscapeRight.
        app_.setDeviceOrientation(value == "portrait" ? InterfaceOrientation::Portrait
                                                      : InterfaceOrientation::LandscapeRight);
        return "";
    }
    if (type == "app") {
        std::string action = jsonText(jsonMember(event, "action"));
        if (action == "background")
            app_.enterBackground();
        else if (action == "foreground")
            app_.enterForeground();
        else
            return "app action must be background or foreground";
        return "";
    }
    if (type == "url") {
        std::string url = jsonText(jsonMember(event, "url"));
        if (url.empty())
            return "no url";
        app_.handleOpenURL(url, jsonText(jsonMember(event, "source")));
        return "";
    }
    if (type == "push") {
        const Json& payload = jsonMember(event, "payload");
        if (!payload.is_object())
            return "the push payload must be a JSON object";
        app_.receiveRemoteNotification(payload);
        return "";
    }
    // "notification": open a delivered one by index.
    auto index = jsonInteger(jsonMember(event, "index"));
    const auto& delivered = app_.deliveredNotifications();
    // Checked against the delivered list as it is now; a negative or past-the-end index is
    // refused.
    if (index < 0 || static_cast<std::size_t>(index) >= delivered.size())
        return "no such delivered notification";
    app_.openLocalNotification(delivered[static_cast<std::size_t>(index)]);
    return "";
}

std::string EventDispatcher::dispatch(const Json& event) {
    UI_ASSERT_MAIN_THREAD();
    std::string type = jsonText(jsonMember(event, "type"));
    if (type == "tap")
        return tapEvent(event);
    if (type == "longpress")
        return gestureEvent(GestureKind::LongPress, event);
    if (type == "pan")
        return gestureEvent(GestureKind::Pan, event);
    if (type == "pinch")
        return gestureEvent(GestureKind::Pinch, event);
    if (type == "rotate")
        return gestureEvent(GestureKind::Rotation, event);
    if (type == "swipe")
        return swipeEvent(event);
    if (type == "select" || type == "delete" || type == "insert" || type == "move")
        return rowEvent(type, event);
    if (type == "value" || type == "scroll")
        return valueEvent(event);
    if (type == "text" || type == "return" || type == "focus" || type == "blur")
        return textEvent(type, event);
    // Alerts need no id: only the front-most visible alert can be pressed, so buttons of an alert
    // behind it are unreachable.
    if (type == "alert") {
        auto alert = frontAlert();
        if (!alert)
            return "no alert on screen";
        long index = static_cast<long>(jsonInteger(jsonMember(event, "index")));
        if (index < 0 || index >= alert->numberOfButtons())
            return "no such alert button";
        alert->pressButton(index);
        return "";
    }
    if (type == "shake") {
        std::vector<std::shared_ptr<ViewController>> controllers;
        // With no front controller nothing is shaken, and the event still succeeds.
        if (auto front = app_.window()->frontController())
            controllersToShake(front, controllers);
        for (auto& c : controllers)
            c->motionShakeEnded();
        return "";
    }
    if (type == "orientation" || type == "app" || type == "url" || type == "push" || type == "notification")
        return appEvent(type, event);
    return "unknown event type";
}

std::string EventDispatcher::upload(std::uint64_t id, std::string bytes) {
    // Uses findView's visibility rule; the button then runs its own state and size checks.
    auto chooser = std::dynamic_pointer_cast<FileChooserButton>(findView(id));
    if (!chooser)
        return "no file chooser with that id";
    return chooser->receiveFile(std::move(bytes));
}

} // namespace ui
