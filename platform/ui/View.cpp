/*
 * Keeps a retained tree of views, each owning its subviews through shared pointers and pointing
 * back to its superview with a raw pointer that detaching and destruction clear. Geometry is
 * stored as centre, bounds and transform, and the frame is derived from them. A size change in
 * setFrame or setBounds autoresizes the subviews by their masks through resizeAxis. Coordinate
 * conversion and hit testing walk the same chain, applying or undoing each view's centre,
 * transform and bounds origin in turn. Focus goes through the window at the root: becoming first
 * responder first makes the current one resign, and leaving the tree drops focus held inside the
 * departing subtree.
 */
#include "platform/ui/View.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ViewEncoder.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ui {

namespace {

// The first view constructed gets 1 and each later one the next value.
std::atomic<std::uint64_t> nextViewID{1};

// One axis of an autoresized frame: which of margin-before, size, margin-after may change.
void resizeAxis(double& origin, double& length, double oldOuter, double newOuter, bool flexBefore,
                bool flexSize, bool flexAfter) {
    double delta = newOuter - oldOuter;
    if (delta == 0)
        return;
    double before = flexBefore ? origin : 0;
    double size = flexSize ? length : 0;
    double after = flexAfter ? oldOuter - origin - length : 0;
    // The change is split among the flexible parts in proportion to their current lengths; only
    // the before and size shares are applied, and the after share is simply what remains. Example:
    // origin 10, length 80, outer 100 growing to 200, left margin and width flexible: total 90, so
    // the origin gains 100*10/90 ≈ 11.1 and the length 100*80/90 ≈ 88.9.
    double total = before + size + after;
    int flexible = int(flexBefore) + int(flexSize) + int(flexAfter);
    if (flexible == 0)
        return;
    auto share = [&](double part, bool flex) {
        if (!flex)
            return 0.0;
        // When every flexible part has zero length, each gets an equal part: with two flexible
        // parts, an outer change of 40 moves each by 20.
        return total > 0 ? delta * part / total : delta / flexible;
    };
    origin += share(before, flexBefore);
    // Shrinking can push the length below zero, so it is clamped at 0; the origin is not clamped.
    length = std::max(0.0, length + share(size, flexSize));
}

} // namespace

View::View(Rect frame) : id_(nextViewID++) {
    UI_ASSERT_MAIN_THREAD();
    // Here setFrame only sets the centre and size, since there are no subviews to resize yet.
    setFrame(frame);
}

View::~View() {
    // Children can outlive this view through other owners, so their back pointers are cleared
    // rather than left dangling.
    for (auto& child : subviews_)
        child->superview_ = nullptr;
}

Rect View::frame() const {
    // The frame ignores the bounds origin: only the bounds size, centred on the centre point, is
    // used.
    Rect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
    if (transform_.isIdentity())
        return local.offsetBy(center_.x, center_.y);
    // With a transform, the frame is the box around the four transformed corners; a 100×50 view
    // rotated by 90° reports a 50×100 frame about the same centre.
    Point corners[] = {{local.minX(), local.minY()},
                       {local.maxX(), local.minY()},
                       {local.minX(), local.maxY()},
                       {local.maxX(), local.maxY()}};
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (Point corner : corners) {
        Point p = transform_.apply(corner);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left + center_.x, top + center_.y, right - left, bottom - top};
}

void View::setFrame(const Rect& frame) {
    Size old = bounds_.size;
    center_ = frame.center();
    // Negative widths or heights are stored as their absolute values; the bounds origin and the
    // transform are left as they were.
    bounds_.size = {std::fabs(frame.width()), std::fabs(frame.height())};
    if (!(old == bounds_.size))
        resizeSubviews(old);
}

void View::setBounds(const Rect& bounds) {
    Size old = bounds_.size;
    // Unlike setFrame, this replaces the bounds origin too, which shifts how subviews map into
    // this view without resizing them; only a size change autoresizes.
    bounds_ = bounds;
    if (!(old == bounds_.size))
        resizeSubviews(old);
}

void View::resizeSubviews(Size oldSize) {
    // The layout mark is set on any size change, even when autoresizing is off.
    needsLayout_ = true;
    if (!autoresizesSubviews_)
        return;
    for (auto& child : subviews_) {
        unsigned mask = child->autoresizingMask_;
        if (mask == AutoresizingNone)
            continue;
        // Each child is resized from its current frame and written back with setFrame, which may
        // in turn autoresize that child's own subviews.
        Rect f = child->frame();
        double x = f.x(), y = f.y(), w = f.width(), h = f.height();
        resizeAxis(x, w, oldSize.width, bounds_.width(), mask & AutoresizingFlexibleLeftMargin,
                   mask & AutoresizingFlexibleWidth, mask & AutoresizingFlexibleRightMargin);
        resizeAxis(y, h, oldSize.height, bounds_.height(), mask & AutoresizingFlexibleTopMargin,
                   mask & AutoresizingFlexibleHeight, mask & AutoresizingFlexibleBottomMargin);
        child->setFrame({x, y, w, h});
    }
}

void View::setAlpha(double alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

std::size_t View::indexOf(const View& view) const {
    auto it =
        std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &view; });
    // Returns subviews_.size() when the view is not a subview; callers treat that value as not
    // found.
    return static_cast<std::size_t>(it - subviews_.begin());
}

void View::detachFromSuperview() {
    View* parent = superview_;
    if (!parent)
        return;
    // An input leaving the window, itself or with an ancestor, loses the focus (and the keyboard).
    Window* w = window();
    // The focus is dropped directly on the window, so shouldResignFirstResponder is not asked and
    // the view cannot refuse.
    auto responder = w ? w->firstResponder() : nullptr;
    if (responder && responder->isDescendantOf(*this))
        w->setFirstResponder(nullptr);
    // The hook runs while the view is still in the list and still has its superview.
    parent->willRemoveSubview(*this);
    // Erasing the parent's pointer may drop the last owner; this keeps the view alive, so clearing
    // superview_ afterwards does not touch freed memory.
    auto keepAlive = shared_from_this();
    auto& siblings = parent->subviews_;
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(parent->indexOf(*this)));
    superview_ = nullptr;
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    UI_ASSERT_MAIN_THREAD();
    // Refuses null, this view itself and any ancestor of this view, since adding an ancestor would
    // make the tree a cycle.
    if (!view || view.get() == this || isDescendantOf(*view))
        return;
    // Detaching first means a move within the same superview counts the index against the list
    // without the moved view; it also drops any focus held inside the moved view.
    view->detachFromSuperview();
    // Indexes past the end append, putting the view on top.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    didAddSubview(*view);
}

void View::addSubview(const std::shared_ptr<View>& view) {
    // Adding a view that is already a subview moves it to the front, as a re-add does.
    if (view && view->superview_ == this) {
        bringSubviewToFront(*view);
        didAddSubview(*view);
        return;
    }
    insertSubview(view, subviews_.size());
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View& sibling) {
    if (!view)
        return;
    // Taken out first so that the sibling's index is read from the list without the moved view.
    if (view->superview_ == this)
        view->detachFromSuperview();
    std::size_t at = indexOf(sibling);
    // A sibling that is not a subview puts the view on top.
    insertSubview(view, at < subviews_.size() ? at + 1 : subviews_.size());
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View& sibling) {
    if (!view)
        return;
    if (view->superview_ == this)
        view->detachFromSuperview();
    std::size_t at = indexOf(sibling);
    // A sibling that is not a subview puts the view at the bottom.
    insertSubview(view, at < subviews_.size() ? at : 0);
}

void View::removeFromSuperview() {
    UI_ASSERT_MAIN_THREAD();
    detachFromSuperview();
}

void View::bringSubviewToFront(const View& view) {
    std::size_t at = indexOf(view);
    if (at >= subviews_.size())
        return;
    // Copying the pointer before erasing keeps the view alive; no hooks run and focus is
    // untouched.
    auto moved = subviews_[at];
    subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(at));
    subviews_.push_back(moved);
}

void View::sendSubviewToBack(const View& view) {
    std::size_t at = indexOf(view);
    if (at >= subviews_.size())
        return;
    auto moved = subviews_[at];
    subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(at));
    subviews_.insert(subviews_.begin(), moved);
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Checks this view before its subviews, depth first in z-order; since the default tag is 0,
    // asking for 0 returns this view unless it has another tag.
    if (tag_ == tag)
        return shared_from_this();
    for (auto& child : subviews_)
        if (auto found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

bool View::isDescendantOf(const View& ancestor) const {
    // The walk starts at this view, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_)
        if (v == &ancestor)
            return true;
    return false;
}

Window* View::window() const {
    const View* root = this;
    while (root->superview_)
        root = root->superview_;
    // Only a tree whose root is a Window has a window; a detached view or subtree yields null.
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

bool View::isVisibleInTree() const {
    for (auto v = this; v; v = v->superview_)
        if (v->hidden_ || v->alpha_ <= 0.01)
            return false;
    return true;
}

void View::layoutIfNeeded() {
    if (needsLayout_ || layoutIsStale()) {
        // Cleared before layoutSubviews, so a setNeedsLayout made during it survives to the next
        // pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Iterates a copy, so a layout that adds or removes subviews does not disturb the loop and
    // removed children stay alive until it ends.
    auto children = subviews_;
    for (auto& child : children)
        child->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const {
    // The default answer is the current size, so sizeToFit leaves a plain view unchanged.
    return bounds_.size;
}

void View::sizeToFit() {
    Rect f = frame();
    Size fitted = sizeThatFits(bounds_.size);
    // Keeps the frame's top-left corner and changes its size; setFrame then moves the centre to
    // match.
    setFrame({f.origin, fitted});
}

// Local coordinates relative to the bounds origin, mapped through the transform about the centre.
Point View::convertToWindow(Point local) const {
    // Example: bounds (0, 0, 100, 50), centre (200, 100), no transform: local (0, 0) becomes (-50,
    // -25) about the centre and then (150, 75) in the superview, and so on up to the root.
    Point p{local.x - bounds_.x() - bounds_.width() / 2, local.y - bounds_.y() - bounds_.height() / 2};
    p = transform_.apply(p);
    p = {p.x + center_.x, p.y + center_.y};
    const View* parent = superview_;
    return parent ? parent->convertToWindow(p) : p;
}

Point View::convertFromWindow(Point windowPoint) const {
    const View* parent = superview_;
    // Undoes the chain in the opposite order: the superview's conversion first, then this view's
    // centre, transform and bounds origin.
    Point p = parent ? parent->convertFromWindow(windowPoint) : windowPoint;
    p = transform_.inverted().apply({p.x - center_.x, p.y - center_.y});
    return {p.x + bounds_.width() / 2 + bounds_.x(), p.y + bounds_.height() / 2 + bounds_.y()};
}

Rect View::windowRect() const {
    // Transforms are ignored; each level adds the superview's window origin and subtracts its
    // bounds origin, so scrolling a superview's bounds moves its children.
    Point origin{center_.x - bounds_.width() / 2, center_.y - bounds_.height() / 2};
    if (const View* parent = superview_) {
        Rect outer = parent->windowRect();
        Rect inner = parent->bounds_;
        origin = {origin.x + outer.x() - inner.x(), origin.y + outer.y() - inner.y()};
    }
    return {origin, bounds_.size};
}

bool View::pointInside(Point local) const {
    return bounds_.contains(local);
}

std::shared_ptr<View> View::hitTest(Point local) {
    // A hidden, near-transparent or non-interactive view hides its whole subtree from hits.
    if (hidden_ || alpha_ <= 0.01 || !userInteractionEnabled_)
        return nullptr;
    bool inside = pointInside(local);
    // Without clipping, subviews that stick out of the bounds can still be hit even where this
    // view cannot.
    if (!inside && layer_.masksToBounds)
        return nullptr;
    // Front-most subviews are tested first, and the point is brought into each child's coordinates
    // the same way convertFromWindow does it.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& child = **it;
        Point p{local.x - child.center_.x, local.y - child.center_.y};
        p = child.transform_.inverted().apply(p);
        p = {p.x + child.bounds_.width() / 2 + child.bounds_.x(),
             p.y + child.bounds_.height() / 2 + child.bounds_.y()};
        if (auto hit = child.hitTest(p))
            return hit;
    }
    return inside ? shared_from_this() : nullptr;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer)
        return;
    // The recogniser gets only a weak pointer, so it does not keep the view alive.
    recognizer->attach(weak_from_this());
    gestures_.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
    std::erase_if(gestures_, [&](const auto& g) { return g.get() == &recognizer; });
}

bool View::becomeFirstResponder() {
    Window* w = window();
    if (!w || !canBecomeFirstResponder())
        return false;
    // Already being focused answers true without asking shouldBecomeFirstResponder or running the
    // hooks again.
    if (isFirstResponder())
        return true;
    if (!shouldBecomeFirstResponder())
        return false;
    auto current = w->firstResponder();
    // The current responder may refuse to resign, and then focus stays where it was.
    if (current && !current->resignFirstResponder())
        return false;
    w->setFirstResponder(shared_from_this());
    didBecomeFirstResponder();
    return true;
}

bool View::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    if (!shouldResignFirstResponder())
        return false;
    // isFirstResponder has already shown that window() is non-null here.
    window()->setFirstResponder(nullptr);
    didResignFirstResponder();
    return true;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder().get() == this;
}

bool View::endEditing() {
    Window* w = window();
    auto current = w ? w->firstResponder() : nullptr;
    // Nothing focused inside this view counts as success; otherwise the answer is whether the
    // focused view agreed to resign.
    if (!current || !current->isDescendantOf(*this))
        return true;
    return current->resignFirstResponder();
}

bool View::handleTap(Point) {
    return false;
}

void View::encode(ViewEncoder& e) const {
    e.setType("view");
    e.set("id", id_);
    // The frame written is the encoder's current rectangle, not frame().
    Rect r = e.currentRect();
    e.set("frame", foundation::Json::array({r.x(), r.y(), r.width(), r.height()}));
    // Rotation is written for any non-identity transform and the full matrix only when it holds
    // more than a rotation; fields at their default values are left out.
    if (!transform_.isIdentity()) {
        e.set("rotation", transform_.angle());
        if (!transform_.isRotationOnly())
            e.set("transform", foundation::Json::array({transform_.a, transform_.b, transform_.c,
                                                        transform_.d, transform_.tx, transform_.ty}));
    }
    if (hidden_)
        e.set("hidden", true);
    if (alpha_ < 1.0)
        e.set("alpha", alpha_);
    if (tag_ != 0)
        e.set("tag", tag_);
    if (!name_.empty())
        e.set("name", name_);
    if (!backgroundColor_.isClear())
        e.set("background", e.color(backgroundColor_));
    e.encodeLayer(layer_);
}

} // namespace ui
