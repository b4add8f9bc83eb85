#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/CarouselDataSource.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>
#include <string>
#include <vector>

class CardPile;
class SpreadTemplate;
class TarotCard;
class TarotReading;
namespace ui {
class AlertView;
class CarouselView;
class Image;
class ImageView;
} // namespace ui

// The card picker: the user draws a spread's cards by hand from the shuffled pile, from a grid of
// the 78 cards face down or from a carousel. A tapped card turns over; when the template's number
// of cards is drawn the picker completes the spread once (statistics, saving, daily forecasts) and
// opens the spread screen. Whatever the switches between grid and carousel, a card already drawn
// is never offered again. A shake (or the iPad master's button) opens the options. Main thread.
class ShuffledDeckViewController : public ui::ViewController,
                                   public ui::DeclaredScreenUse,
                                   public ui::CarouselDataSource,
                                   public ui::CarouselDelegate,
                                   public ui::AlertViewDelegate,
                                   public UserSpreadReceiver {
  public:
    static constexpr const char* optionsNotification = "CardPickerOptionsRequested";
    static constexpr const char* cardsSelectedNotification = "SpreadCardsSelected";
    static constexpr double dealStep = 0.02;

    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }
    void setForReading(std::shared_ptr<TarotReading> reading) { forReading = std::move(reading); }

    std::shared_ptr<UserSpread> userSpread;
    std::shared_ptr<TarotReading> forReading;
    bool animatedDeck = true;
    bool complete = false;
    std::shared_ptr<SpreadTemplate> spreadTemplate;
    CardPile* cardDeck = nullptr;
    std::shared_ptr<ui::Image> cardBack;
    std::vector<std::shared_ptr<TarotCard>> cardsSelected;
    // The grid's cards, index = pile position when dealt; each view's tag is the signed pile id it
    // stands for while face down, 0 once it shows its face.
    std::vector<std::shared_ptr<ui::ImageView>> cardImgViews;
    std::vector<std::shared_ptr<ui::ImageView>> cardViews;
    std::vector<std::size_t> carouselItems;
    std::shared_ptr<ui::CarouselView> carousel;
    std::shared_ptr<ui::AlertView> optionsAlert;

    // A step of drawing a spread.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void motionShakeEnded() override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    // Grid.
    void createDeckSpreadView(ui::InterfaceOrientation orientation);
    void cardSelected(ui::ImageView& cardView);
    // Carousel.
    void setUpCarousel();
    void drawFromCarousel(std::size_t index);
    // Options: the alert shown on a shake (with "Cancel Reading") or on the master's request.
    void showOptions(bool fromShake);
    void optionChosen(const std::string& title);

    std::size_t numberOfItemsInCarousel(ui::CarouselView&) override { return carouselItems.size(); }
    std::shared_ptr<ui::View> viewForItemAtIndex(ui::CarouselView&, std::size_t index,
                                                 std::shared_ptr<ui::View> reusing) override;
    std::size_t numberOfPlaceholdersInCarousel(ui::CarouselView&) override { return 5; }
    void carouselDidSelectItemAtIndex(ui::CarouselView&, std::size_t index) override;
    double carouselValueForOption(ui::CarouselView&, ui::CarouselOption option, double value) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  private:
    void shuffle();
    void chooseCardBack();
    bool drawnAlready(int signedID) const;
    // Turns a grid view face up with the card's picture.
    void showFace(ui::ImageView& cardView, const TarotCard& card);
    void styleGridCard(ui::ImageView& cardView, bool reversedFace);
    // Gives every face-down grid card the pile's id at its position (after a shuffle or a reset).
    void redealGrid();
    void dealIn(std::size_t index, ui::View& cardView);
    // The carousel offers every position whose card is not drawn yet.
    void refreshCarouselItems();
    void showSmallCard(const TarotCard& card);
    void addDrawnCard(std::shared_ptr<TarotCard> card);
    void checkCompletion();
    void switchToGrid();
    void switchToCarousel();
    void setReversedCards(bool on);
    ui::Rect smallCardFrame(std::size_t k);

    bool carouselMode = false;
    bool carouselCreated = false;
    foundation::ObserverToken optionsObserver;
};
