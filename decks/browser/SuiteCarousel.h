#pragma once

#include "platform/ui/CarouselDataSource.h"
#include "platform/ui/Rect.h"

#include <functional>
#include <memory>
#include <vector>

class TarotCard;

// The cards of one suite as a cover-flow carousel, for the suite page and the iPad suite pane:
// the data source and delegate of the carousel view it makes, with the cards shown and what a
// chosen card does. The screen keeps it as long as the carousel. Main thread only.
class SuiteCarousel final : public ui::CarouselDataSource,
                            public ui::CarouselDelegate,
                            public std::enable_shared_from_this<SuiteCarousel> {
  public:
    SuiteCarousel(ui::Size itemSize, std::function<void(const std::shared_ptr<TarotCard>&)> onSelect);

    std::vector<std::shared_ptr<TarotCard>> cards;

    // The carousel named "suiteCarousel" in `frame`, served by this one.
    std::shared_ptr<ui::CarouselView> makeView(ui::Rect frame);

    std::size_t numberOfItemsInCarousel(ui::CarouselView&) override { return cards.size(); }
    std::shared_ptr<ui::View> viewForItemAtIndex(ui::CarouselView&, std::size_t index,
                                                 std::shared_ptr<ui::View> reusing) override;
    std::size_t numberOfPlaceholdersInCarousel(ui::CarouselView&) override { return 2; }
    std::shared_ptr<ui::View> placeholderViewAtIndex(ui::CarouselView&, std::size_t,
                                                     std::shared_ptr<ui::View> reusing) override;
    void carouselDidSelectItemAtIndex(ui::CarouselView&, std::size_t index) override;
    double carouselValueForOption(ui::CarouselView&, ui::CarouselOption option, double value) override;

  private:
    ui::Size itemSize;
    std::function<void(const std::shared_ptr<TarotCard>&)> onSelect;
};
