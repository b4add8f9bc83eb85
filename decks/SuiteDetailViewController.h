#pragma once

#include "decks/TarotSuite.h"
#include "platform/ui/CarouselDataSource.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class TarotCard;
class TarotDeck;
namespace ui {
class BarButtonItem;
class Button;
class CarouselView;
class NavigationBar;
class NavigationItem;
} // namespace ui

// iPad detail pane with every card of one suite over the deck's table cloth, as a fixed grid of
// card buttons or as a carousel (the app-wide choice shared with the suite page). A chosen card
// is announced with "CardDetailRequested" for the master pane that hosts the card viewer. Main
// thread only.
class SuiteDetailViewController : public ui::ViewController,
                                  public ui::CarouselDataSource,
                                  public ui::CarouselDelegate {
  public:
    static constexpr double itemWidth = 370.8;
    static constexpr double itemHeight = 600;

    void setDeck(std::shared_ptr<TarotDeck> shown) { deck = std::move(shown); }
    void setSuite(TarotSuite shown) { suite = std::move(shown); }

    std::shared_ptr<TarotDeck> deck;
    TarotSuite suite;
    // In suite order for the carousel, in reverse suite order for the grid.
    std::vector<std::shared_ptr<TarotCard>> cards;
    std::vector<std::shared_ptr<ui::Button>> buttons;
    std::shared_ptr<ui::CarouselView> carousel;
    std::vector<std::size_t> carouselItems;
    std::shared_ptr<ui::NavigationBar> navigationBar;
    std::shared_ptr<ui::NavigationItem> navBar;
    std::shared_ptr<ui::BarButtonItem> coverflowButton;
    std::shared_ptr<ui::BarButtonItem> gridButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void displaySuiteCards();
    void coverFlowSelected();
    void gridViewSelected();
    void cardSelected(const ui::Button& button);

    std::size_t numberOfItemsInCarousel(ui::CarouselView&) override { return carouselItems.size(); }
    std::shared_ptr<ui::View> viewForItemAtIndex(ui::CarouselView&, std::size_t index,
                                                 std::shared_ptr<ui::View> reusing) override;
    std::size_t numberOfPlaceholdersInCarousel(ui::CarouselView&) override { return 2; }
    std::shared_ptr<ui::View> placeholderViewAtIndex(ui::CarouselView&, std::size_t,
                                                     std::shared_ptr<ui::View> reusing) override;
    void carouselDidSelectItemAtIndex(ui::CarouselView&, std::size_t index) override;
    double carouselValueForOption(ui::CarouselView&, ui::CarouselOption option, double value) override;

  private:
    void readCards(bool reversed);
    void makeButtons();
    void setUpCarousel();
    void postCard(std::size_t index) const;
};
