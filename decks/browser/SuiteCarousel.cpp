/*
 * Serves a carousel view as both its data source and its delegate. makeView creates the view,
 * hooks this object in through shared_from_this, and reloads, so the object must already be owned
 * by a shared_ptr, and the reload reads the cards held at that moment. Item views come from
 * cardItemView at the fixed item size, two plain placeholder views pad the carousel, and a
 * selected card goes to `onSelect`. Option values come from CardCarouselLook with Ends::Stop.
 */
#include "decks/browser/SuiteCarousel.h"

#include "decks/CardCarouselLook.h"
#include "decks/TarotCard.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/ui/CarouselView.h"

SuiteCarousel::SuiteCarousel(ui::Size itemSize,
                             std::function<void(const std::shared_ptr<TarotCard>&)> onSelect)
    : itemSize(itemSize), onSelect(std::move(onSelect)) {}

std::shared_ptr<ui::CarouselView> SuiteCarousel::makeView(ui::Rect frame) {
    auto carousel = std::make_shared<ui::CarouselView>(frame);
    carousel->setName("suiteCarousel");
    carousel->setType(ui::CarouselType::CoverFlow2);
    carousel->setDecelerationRate(0.98);
    carousel->setDataSource(shared_from_this());
    carousel->setDelegate(shared_from_this());
    carousel->reloadData();
    return carousel;
}

std::shared_ptr<ui::View> SuiteCarousel::viewForItemAtIndex(ui::CarouselView&, std::size_t index,
                                                            std::shared_ptr<ui::View> reusing) {
    // An index past `cards` passes a null card, which gives an item view with no picture.
    return DeckBrowserScreens::cardItemView(index < cards.size() ? cards[index].get() : nullptr, index,
                                            itemSize.width, itemSize.height, std::move(reusing));
}

std::shared_ptr<ui::View> SuiteCarousel::placeholderViewAtIndex(ui::CarouselView&, std::size_t,
                                                                std::shared_ptr<ui::View> reusing) {
    // Placeholders are plain views, reused as they are handed back.
    return reusing ? reusing : std::make_shared<ui::View>();
}

void SuiteCarousel::carouselDidSelectItemAtIndex(ui::CarouselView&, std::size_t index) {
    // Out-of-range indexes and an empty callback are both ignored.
    if (index < cards.size() && onSelect) {
        onSelect(cards[index]);
    }
}

double SuiteCarousel::carouselValueForOption(ui::CarouselView&, ui::CarouselOption option, double value) {
    return CardCarouselLook::valueForOption(option, value, CardCarouselLook::Ends::Stop);
}
