#pragma once

#include <memory>

namespace ui {

class ScrollView;
class View;

// Told about scrolling and zooming. Optional methods.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // The view that zooming scales; none disables zooming.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) {}
};

} // namespace ui
