#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class ViewEncoder;
class Window;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// How a view follows its superview's size changes (bits may be combined).
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1u << 0,
    AutoresizingFlexibleWidth = 1u << 1,
    AutoresizingFlexibleRightMargin = 1u << 2,
    AutoresizingFlexibleTopMargin = 1u << 3,
    AutoresizingFlexibleHeight = 1u << 4,
    AutoresizingFlexibleBottomMargin = 1u << 5,
};

// A rectangle of the screen in a retained tree: geometry, appearance, subviews in z-order
// (last drawn on top), gesture recognisers, first-responder status. Every class that adds visible
// state encodes it in `encode`, calling its base first. Shared, non-copyable; main thread only.
class View : public std::enable_shared_from_this<View> {
  public:
    explicit View(Rect frame = {});
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    virtual ~View();

    // Stable for the view's life; the device page addresses views by it.
    std::uint64_t viewID() const { return id_; }

    // Geometry. The frame is in the superview's coordinates; with a non-identity transform it is
    // the box around the transformed bounds, and setting it sets centre and size only.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center) { center_ = center; }
    const Transform& transform() const { return transform_; }
    void setTransform(const Transform& transform) { transform_ = transform; }

    // Appearance.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }

    // Identity for code and tests: the tag, and the outlet or accessibility name.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // Resizing of subviews when this view's size changes.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // The tree.
    // (Empty while the superview is still being constructed.)
    std::shared_ptr<View> superview() const {
        return superview_ ? superview_->weak_from_this().lock() : nullptr;
    }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    bool isDescendantOf(const View& ancestor) const;
    // The window at the root of this view's tree, if any.
    Window* window() const;
    // True when this view and every ancestor are shown (not hidden, alpha above zero).
    bool isVisibleInTree() const;

    // Layout.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { needsLayout_ = true; }
    // Lays out this view (when marked, or when what it lays out has changed since) and then its
    // subviews.
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Coordinates: a point of this view to the window and back (transforms included).
    Point convertToWindow(Point local) const;
    Point convertFromWindow(Point windowPoint) const;
    // The untransformed rectangle in window points, as the page draws it before rotation.
    Rect windowRect() const;
    // The deepest interactive, visible view containing the point (this view's coordinates).
    virtual std::shared_ptr<View> hitTest(Point local);
    virtual bool pointInside(Point local) const;

    // Gesture recognisers attached to this view.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // Keyboard focus (text inputs).
    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder if it is this view or inside it.
    bool endEditing();

    // A tap that no gesture recogniser took; answers whether this view used it. `local` is in
    // this view's coordinates.
    virtual bool handleTap(Point local);
    // A swipe (SwipeDirection bits, in this view's coordinates) that no recogniser took.
    virtual bool handleSwipe(unsigned /*direction*/) { return false; }

    // The visible state for the device page and the headless tests.
    virtual void encode(ViewEncoder& encoder) const;

  protected:
    // True when what the last layout was computed from (a picture's size, a text) has changed
    // without the view being told, so the next layout pass lays it out again.
    virtual bool layoutIsStale() const { return false; }
    virtual void didAddSubview(View&) {}
    virtual void willRemoveSubview(View&) {}
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // Lets a view refuse focus (text inputs asking their delegate).
    virtual bool shouldBecomeFirstResponder() { return true; }
    // Lets a view refuse to give up focus (text inputs asking their delegate).
    virtual bool shouldResignFirstResponder() { return true; }

  private:
    void detachFromSuperview();
    void resizeSubviews(Size oldSize);
    std::size_t indexOf(const View& view) const;

    std::uint64_t id_;
    Point center_;
    Rect bounds_;
    Transform transform_;
    double alpha_ = 1.0;
    bool hidden_ = false;
    Color backgroundColor_;
    Layer layer_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    std::string name_;
    bool userInteractionEnabled_ = true;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    // The superview owns this view, so a plain back pointer stays valid; it is cleared when the
    // view leaves (or the superview goes away), and it works while the superview is constructed.
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
};

} // namespace ui
