/*
 * Lays out item views around a current index and turns taps and swipes into moves along them.
 * reloadData() asks the data source for every item, wraps each in a container subview, and keeps
 * items and containers in parallel vectors. layoutSubviews() positions, fades, orders and, for
 * cover flow, tilts the containers relative to current_, and encode() passes those tilts to the
 * page. The delegate can override any layout option and hears of selections and index changes.
 */
#include "platform/ui/CarouselView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

CarouselView::CarouselView(Rect frame) : View(frame) {
    setClipsToBounds(true);
}

void CarouselView::setType(CarouselType type) {
    type_ = type;
    setNeedsLayout();
}

double CarouselView::option(CarouselOption which, double standard) {
    auto delegate = delegate_.lock();
    return delegate ? delegate->carouselValueForOption(*this, which, standard) : standard;
}

void CarouselView::reloadData() {
    auto source = dataSource_.lock();
    // The old containers leave the view, but their item views stay in `old` so the data source can
    // reuse the one from the same index.
    for (auto& container : containers_)
        container->removeFromSuperview();
    std::vector<std::shared_ptr<View>> old = std::move(items_);
    items_.clear();
    containers_.clear();
    std::size_t count = source ? source->numberOfItemsInCarousel(*this) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto reusing = i < old.size() ? old[i] : nullptr;
        auto item = source->viewForItemAtIndex(*this, i, reusing);
        // A data source that gives no view gets an empty one, so items_ and containers_ keep one
        // entry per index.
        if (!item)
            item = std::make_shared<View>();
        auto container = std::make_shared<View>(Rect{{0, 0}, item->bounds().size});
        item->setFrame({{0, 0}, item->bounds().size});
        container->addSubview(item);
        addSubview(container);
        items_.push_back(item);
        containers_.push_back(container);
    }
    current_ = count == 0 ? 0 : std::min(current_, count - 1);
    setNeedsLayout();
    layoutIfNeeded();
}

std::shared_ptr<View> CarouselView::itemViewAtIndex(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

void CarouselView::scrollToItemAtIndex(std::size_t index, bool) {
    if (items_.empty())
        return;
    bool wrap = option(CarouselOption::Wrap, 0) != 0;
    // Wrapping takes the index modulo the count, so 7 of 5 items gives 2; otherwise the index
    // stops at the last item.
    index = wrap ? index % items_.size() : std::min(index, items_.size() - 1);
    if (index == current_)
        return;
    current_ = index;
    setNeedsLayout();
    layoutIfNeeded();
    if (auto delegate = delegate_.lock())
        delegate->carouselCurrentItemIndexDidChange(*this);
}

void CarouselView::moveBy(long steps) {
    if (items_.empty())
        return;
    long n = static_cast<long>(items_.size());
    long target = static_cast<long>(current_) + steps;
    // With five items, current 0 and one step back, wrapping gives ((-1 % 5) + 5) % 5 = 4. Without
    // wrapping, the clamp gives 0, the current index, so nothing moves.
    if (option(CarouselOption::Wrap, 0) != 0)
        target = ((target % n) + n) % n;
    scrollToItemAtIndex(static_cast<std::size_t>(std::clamp(target, 0L, n - 1)), true);
}

void CarouselView::selectByUser(std::size_t index) {
    if (index >= items_.size())
        return;
    // The delegate may release the carousel when it hears of the choice; holding it keeps the
    // scroll that follows valid.
    auto keepAlive = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->carouselDidSelectItemAtIndex(*this, index);
    scrollToItemAtIndex(index, true);
}

bool CarouselView::handleTap(Point local) {
    // Searches from the front-most subview, so where items overlap the one drawn on top wins.
    // Faded-out items and non-item subviews are passed over, and the tap is consumed even when it
    // hits no item.
    for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
        auto found = std::find(containers_.begin(), containers_.end(), *it);
        if (found == containers_.end() || (*it)->alpha() <= 0.01)
            continue;
        if ((*it)->frame().contains(local)) {
            selectByUser(static_cast<std::size_t>(found - containers_.begin()));
            return true;
        }
    }
    return true;
}

bool CarouselView::handleSwipe(unsigned direction) {
    if (direction & SwipeLeft)
        moveBy(1);
    else if (direction & SwipeRight)
        moveBy(-1);
    return true;
}

// Places each item by its offset from the current one (the shorter way round when the carousel
// wraps); cover flow turns and stacks the side items
// (the page draws the turn from the tilt encoded per item), and items past the fade limits fade.
void CarouselView::layoutSubviews() {
    if (containers_.empty())
        return;
    double itemWidth = std::max(1.0, items_.front()->bounds().width());
    bool coverFlow = type_ != CarouselType::Linear;
    double spacing = option(CarouselOption::Spacing, coverFlow ? 0.25 : 1.0);
    double tilt = option(CarouselOption::Tilt, 0.9);
    double fadeMin = option(CarouselOption::FadeMin, -INFINITY);
    double fadeMax = option(CarouselOption::FadeMax, INFINITY);
    double fadeRange = option(CarouselOption::FadeRange, 1.0);
    double fadeMinAlpha = option(CarouselOption::FadeMinAlpha, 0.0);
    // A carousel that wraps is a ring: each item stands on the nearer side of the current one, so
    // the last items show left of the first.
    const bool wrap = option(CarouselOption::Wrap, 0) != 0;
    const double count = static_cast<double>(containers_.size());
    itemTilt_.assign(containers_.size(), 0.0);
    std::vector<std::pair<double, std::size_t>> depth;
    for (std::size_t i = 0; i < containers_.size(); ++i) {
        double offset = static_cast<double>(i) - static_cast<double>(current_);
        // With five items and current 0, item 4 has offset 4 − 5·round(0.8) = −1 and stands just
        // left. Item 3 gets −2, and item 2 stays at 2.
        if (wrap)
            offset -= count * std::round(offset / count);
        double x = offset * spacing * itemWidth;
        if (coverFlow) {
            double clamped = std::clamp(offset, -1.0, 1.0);
            // With width 100, tilt 0.9 and spacing 0.25, offset 2 gives x = (0.45 + 0.5)·100 = 95
            // and a turn of −0.45π.
            x = (clamped * 0.5 * tilt + offset * spacing) * itemWidth;
            itemTilt_[i] = -clamped * std::numbers::pi / 2 * tilt;
        }
        auto& container = containers_[i];
        Size size = items_[i]->bounds().size;
        container->setFrame({bounds().width() / 2 + x - size.width / 2, (bounds().height() - size.height) / 2,
                             size.width, size.height});
        double alpha = 1.0;
        if (offset > fadeMax)
            alpha = 1.0 - std::min(1.0, (offset - fadeMax) / fadeRange) * (1.0 - fadeMinAlpha);
        else if (offset < fadeMin)
            alpha = 1.0 - std::min(1.0, (fadeMin - offset) / fadeRange) * (1.0 - fadeMinAlpha);
        container->setAlpha(alpha);
        depth.emplace_back(-std::fabs(offset), i);
    }
    // The middle item is drawn last, on top of the stack.
    std::stable_sort(depth.begin(), depth.end());
    for (auto& [d, i] : depth)
        bringSubviewToFront(*containers_[i]);
}

void CarouselView::encode(ViewEncoder& e) const {
    View::encode(e);
    static const char* types[] = {"linear", "coverFlow", "coverFlow2"};
    e.setType("carousel");
    e.set("carouselType", types[static_cast<int>(type_)]);
    e.set("currentIndex", current_);
    foundation::Json tilts = foundation::Json::array();
    for (const auto& child : subviews()) {
        auto it = std::find(containers_.begin(), containers_.end(), child);
        std::size_t i = static_cast<std::size_t>(it - containers_.begin());
        // Tilts go out in subview order, which is drawing order, not index order; subviews that
        // are not item containers get 0.
        tilts.push_back(i < itemTilt_.size() ? itemTilt_[i] : 0.0);
    }
    e.set("itemTilts", tilts);
}

} // namespace ui
