#pragma once

#include "platform/ui/Rect.h"

#include <functional>
#include <memory>

namespace ui {

class View;

enum class GestureKind { Tap, LongPress, Swipe, Pan, Pinch, Rotation };
enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Swipe directions, combinable into a mask, in the attached view's own (rotated) coordinates.
enum SwipeDirection : unsigned {
    SwipeRight = 1u << 0,
    SwipeLeft = 1u << 1,
    SwipeUp = 1u << 2,
    SwipeDown = 1u << 3,
};

// Recognises one kind of touch gesture on the view it is attached to and calls its handler at
// each state change (once, with Ended, for taps and swipes). The amounts (translation in window
// points, scale, rotation in radians) are those of the gesture so far. Shared; main thread only.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Handler = std::function<void(GestureRecognizer&)>;

    GestureRecognizer(GestureKind kind, Handler handler);
    static std::shared_ptr<GestureRecognizer> make(GestureKind kind, Handler handler);
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    GestureKind kind() const { return kind_; }
    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps; }
    // Swipes: the directions this recogniser accepts (SwipeRight by default).
    unsigned direction() const { return direction_; }
    void setDirection(unsigned mask) { direction_ = mask; }
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }

    // Where the gesture touches, in window points and in a view's coordinates.
    Point location() const { return location_; }
    Point locationIn(const View& view) const;
    Point translation() const { return translation_; }
    // The translation turned into the coordinates of `view` (its rotation and scale undone).
    Point translationIn(const View& view) const;
    void setTranslation(Point translation) { translation_ = translation; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    double rotation() const { return rotation_; }
    void setRotation(double radians) { rotation_ = radians; }

    // Delivery by the event dispatcher: sets the state and amounts, then calls the handler.
    struct Update {
        GestureState state = GestureState::Ended;
        Point location;
        Point translation;
        double scale = 1.0;
        double rotation = 0.0;
    };
    void deliver(const Update& update);

    // The recogniser's attachment is set by View::addGestureRecognizer.
    void attach(std::weak_ptr<View> view) { view_ = std::move(view); }

  private:
    GestureKind kind_;
    Handler handler_;
    std::weak_ptr<View> view_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    int tapsRequired_ = 1;
    unsigned direction_ = SwipeRight;
    double minimumPressDuration_ = 0.5;
    Point location_;
    Point translation_;
    double scale_ = 1.0;
    double rotation_ = 0.0;
};

} // namespace ui
