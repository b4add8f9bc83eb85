#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "shop/MorvaneDeckStoreObserver.h"
#include "shop/StoreItemDeck.h"

#include <memory>
#include <string>
#include <vector>

class DeckSortTableViewController;
class MorvaneStoreManager;
class StoreInventory;
namespace ui {
class ProgressOverlay;
class TableView;
} // namespace ui

// The deck shop: the offered decks, filtered by genre, deck type and artist and sorted as the
// user chose, each leading to its deck page; on iPad the detail pane shows them as a shelf of
// covers. While on screen it hears of newly offered decks. Main thread only.
class TarotStoreMasterViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public MorvaneDeckStoreObserver {
  public:
    using DeckList = std::vector<std::shared_ptr<StoreItemDeck>>;

    // The sort and filter codes of the shop (the titles come from TarotDeck::titleForSort).
    enum SortCode : unsigned {
        GenreFilter = 0,
        DeckTypeFilter = 1,
        ArtistFilter = 2,
        BestSellers = 3,
        Free = 4,
        PriceLowToHigh = 5,
        PriceHighToLow = 6,
        Newest = 7,
        Oldest = 8,
    };

    DeckList deckList;
    std::shared_ptr<DeckSortTableViewController> sortVC;
    unsigned sortType = BestSellers;
    unsigned genre = 0;
    unsigned deckType = 0;
    unsigned artistFilter = 0;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::shared_ptr<ui::TableView> tableView;

    // The filters combine; then the sort (Free keeps the free decks in their order).
    static DeckList sortFilterDeckList(DeckList decks, unsigned sortType, unsigned genre, unsigned deckType,
                                       unsigned artistFilter, const StoreInventory& inventory);
    void sortFilterDeckList();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void motionShakeEnded() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    void deckStoreInventoryUpdated() override;
    void sortAction();
    void userSelectedDeckInDetailView(const std::shared_ptr<StoreItemDeck>& deck);

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return deckList.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    // What the list says while it shows no deck; nothing while the shop's answer is on its way.
    static std::string emptyListHint(const MorvaneStoreManager& store);

  private:
    void reloadDeckList();
    void showWhyEmpty();
    foundation::ObserverToken shelfRequests;
};
