/*
 * Keeps the segment titles and the selected index, noSegment when nothing is selected; the index
 * stays valid as segments are inserted or cleared, and a tap picks the segment under it by
 * dividing the width evenly among the titles.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/ViewEncoder.h"

#include <cmath>

namespace ui {

// An empty frame is given 70 points of width per title, for at least one title, and a height of
// 29.
SegmentedControl::SegmentedControl(std::vector<std::string> titles, Rect frame)
    : Control(frame.isEmpty() ? Rect{frame.origin, {std::max<double>(1, titles.size()) * 70.0, 29}} : frame),
      titles_(std::move(titles)) {}

std::string SegmentedControl::titleForSegment(std::size_t index) const {
    return index < titles_.size() ? titles_[index] : std::string();
}

void SegmentedControl::setTitle(std::string title, std::size_t index) {
    if (index < titles_.size())
        titles_[index] = std::move(title);
}

void SegmentedControl::insertSegment(std::string title, std::size_t index) {
    index = std::min(index, titles_.size());
    titles_.insert(titles_.begin() + static_cast<std::ptrdiff_t>(index), std::move(title));
    // Inserting at or before the selection moves it along, so the same title stays selected;
    // noSegment (-1) never moves because the index is at least 0.
    if (selected_ >= static_cast<int>(index))
        ++selected_;
}

void SegmentedControl::removeAllSegments() {
    titles_.clear();
    selected_ = noSegment;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    selected_ = index >= 0 && index < static_cast<int>(titles_.size()) ? index : noSegment;
}

void SegmentedControl::selectByUser(int index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int>(titles_.size()) || index == selected_)
        return;
    selected_ = index;
    sendActions(ControlEvent::ValueChanged);
}

bool SegmentedControl::handleTap(Point local) {
    if (titles_.empty() || bounds().width() <= 0)
        return true;
    double width = bounds().width() / static_cast<double>(titles_.size());
    // With 3 segments in a 210-wide view, a tap at x 150 gives floor(150 / 70) = 2; a result
    // outside the segments is dropped by selectByUser.
    selectByUser(static_cast<int>(std::floor((local.x - bounds().x()) / width)));
    return true;
}

void SegmentedControl::encode(ViewEncoder& e) const {
    Control::encode(e);
    e.setType("segmentedControl");
    e.set("segments", titles_);
    e.set("selectedIndex", selected_);
    e.set("tint", e.color(tint_));
}

} // namespace ui
