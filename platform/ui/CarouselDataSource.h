#pragma once

#include <cstddef>
#include <memory>

namespace ui {

class CarouselView;
class View;

enum class CarouselOption { Wrap, Spacing, Tilt, FadeMin, FadeMax, FadeRange, FadeMinAlpha };

// Supplies a carousel's items: their number and a view for each (reusing a view handed back when
// there is one), plus optional placeholders.
class CarouselDataSource {
  public:
    virtual ~CarouselDataSource() = default;
    virtual std::size_t numberOfItemsInCarousel(CarouselView&) = 0;
    virtual std::shared_ptr<View> viewForItemAtIndex(CarouselView&, std::size_t index,
                                                     std::shared_ptr<View> reusing) = 0;
    virtual std::size_t numberOfPlaceholdersInCarousel(CarouselView&) { return 0; }
    virtual std::shared_ptr<View> placeholderViewAtIndex(CarouselView&, std::size_t,
                                                         std::shared_ptr<View> reusing) {
        return reusing;
    }
};

// Hears of choices and tunes the look. Optional methods.
class CarouselDelegate {
  public:
    virtual ~CarouselDelegate() = default;
    virtual void carouselDidSelectItemAtIndex(CarouselView&, std::size_t) {}
    virtual void carouselCurrentItemIndexDidChange(CarouselView&) {}
    // The value to use for an option; `value` is the carousel's default.
    virtual double carouselValueForOption(CarouselView&, CarouselOption, double value) { return value; }
};

} // namespace ui
