#pragma once

#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "service/screens/ReaderReceiver.h"

#include <memory>
#include <vector>

class StoreItemDeck;
class TarotDeck;
class TarotReader;

// The decks a reader reads with: those installed on this device, the deck in use checked, and
// those the deck shop offers, each opening the shop's page of that deck. When the catalogue has not
// been fetched in this run, the screen fetches it once and adds the shop's decks when it arrives.
// Main thread only.
class TarotReaderDecksViewController final : public ui::ViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate,
                                             public ReaderReceiver {
  public:
    static constexpr char fromReaderToDeckStoreItem[] = "fromReaderToDeckStoreItem";
    enum SectionKind : unsigned { Installed = 0, Shop = 1 };

    std::shared_ptr<TarotReader> profile;
    std::vector<std::shared_ptr<TarotDeck>> installedDecks;
    // The reader's decks in the catalogue that are not installed.
    std::vector<std::shared_ptr<StoreItemDeck>> storeDecks;
    std::vector<SectionKind> tableSections;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::shared_ptr<ui::TableView> tableView;

    void setProfile(std::shared_ptr<TarotReader> reader) override { profile = std::move(reader); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void storeHasLoadedCallBack();

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return tableSections.size(); }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    // The reader's deck ids not installed here, in the reader's order.
    std::vector<unsigned> missingDeckIDs;
    // Fills `storeDecks` afresh from the catalogue as it stands and compiles the sections.
    void findStoreDecks();
};
