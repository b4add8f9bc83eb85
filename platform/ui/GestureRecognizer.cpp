/*
 * Stores a gesture's state and amounts as the dispatcher delivers them, then calls the handler;
 * the handler can ask for the touch point or the translation in any view's coordinates.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(GestureKind kind, Handler handler)
    : kind_(kind), handler_(std::move(handler)) {}

std::shared_ptr<GestureRecognizer> GestureRecognizer::make(GestureKind kind, Handler handler) {
    return std::make_shared<GestureRecognizer>(kind, std::move(handler));
}

Point GestureRecognizer::locationIn(const View& view) const {
    return view.convertFromWindow(location_);
}

// Converting both the window origin and the translation, then subtracting, cancels the view's
// offset, so only its rotation and scale remain.
Point GestureRecognizer::translationIn(const View& view) const {
    Point origin = view.convertFromWindow({0, 0});
    Point moved = view.convertFromWindow(translation_);
    return {moved.x - origin.x, moved.y - origin.y};
}

void GestureRecognizer::deliver(const Update& update) {
    // Holds a reference so that the handler may drop the last other one, for example by removing
    // the recogniser, without destroying it mid-call.
    auto keepAlive = shared_from_this();
    state_ = update.state;
    location_ = update.location;
    translation_ = update.translation;
    scale_ = update.scale;
    rotation_ = update.rotation;
    if (handler_)
        handler_(*this);
    // A finished or cancelled gesture reads Possible again afterwards; Failed stays as delivered.
    if (state_ == GestureState::Ended || state_ == GestureState::Cancelled)
        state_ = GestureState::Possible;
}

} // namespace ui
