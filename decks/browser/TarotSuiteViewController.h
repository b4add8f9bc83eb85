#pragma once

#include "decks/TarotSuite.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

class SuiteCarousel;
class TarotCard;
class TarotDeck;
namespace ui {
class BarButtonItem;
class CarouselView;
class TableView;
} // namespace ui

// The cards of one suite of one deck. On iPhone a list or a carousel of the card pictures, the
// choice kept for the whole app; a card opens the card viewer. On iPad the master pane of the
// suite browser, listing the suite's cards: it shows the suite pane beside it and swaps the detail pane
// between the suite pane, the card viewer, the bookmark page and the full-screen card as the viewer asks.
// Main thread only.
class TarotSuiteViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    static constexpr double itemWidth = 200;
    static constexpr double itemHeight = 323.6;

    void setDeck(std::shared_ptr<TarotDeck> shown) { deck = std::move(shown); }
    void setSuite(TarotSuite shown) { suite = std::move(shown); }

    std::shared_ptr<TarotDeck> deck;
    TarotSuite suite;
    std::vector<std::shared_ptr<TarotCard>> cards;
    std::shared_ptr<TarotCard> selectedCard;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<SuiteCarousel> suiteCarousel;
    std::shared_ptr<ui::CarouselView> carousel;
    std::shared_ptr<ui::BarButtonItem> coverFlowButton;
    std::shared_ptr<ui::BarButtonItem> tableButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void coverFlowSelected();
    void tableViewSelected();
    void openCard(const std::shared_ptr<TarotCard>& card);

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return cards.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void setUpTableView();
    void setUpCarousel();
    void observeCardViewer();
    std::vector<foundation::ObserverToken> viewerRequests;
};
