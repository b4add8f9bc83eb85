#pragma once

#include "decks/TarotSuite.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class SuiteCarousel;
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
class SuiteDetailViewController : public ui::ViewController {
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
    std::shared_ptr<SuiteCarousel> suiteCarousel;
    std::shared_ptr<ui::CarouselView> carousel;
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

  private:
    void readCards(bool reversed);
    void makeButtons();
    void setUpCarousel();
    static void postCard(const std::shared_ptr<TarotCard>& card);
};
