#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "shop/MorvaneDownloadObserver.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TarotDeck;
class TarotDecks;
namespace foundation {
class Timer;
}
namespace ui {
class ProgressOverlay;
class TableView;
} // namespace ui

// The Decks home: the deck in use, the deck shop and the deck editor entries and every other
// installed deck, each deck leading to its page. While on screen it follows the shop's deck
// downloads and shows their mean progress in an overlay. On iPad it is the master pane and shows
// the installed decks' covers in the detail pane. Main thread only.
class TarotDecksViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public MorvaneDownloadObserver {
  public:
    enum Section : std::size_t { SelectedDeck = 0, Shop = 1, Editor = 2, InstalledDecks = 3 };

    TarotDecks* decksManager = nullptr;
    std::vector<std::shared_ptr<TarotDeck>> installedDecks;
    std::shared_ptr<TarotDeck> selectedDeck;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    // productID -> progress of each download this screen follows.
    std::map<std::string, float> activeDownloads;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void helpButtonSelected();
    void userSelectedDeckInDetailView(const std::shared_ptr<TarotDeck>& deck);

    void deckDownloadUpdated(const std::string& productID, float progress) override;
    void deckDownloadComplete(const std::string& productID) override;
    void deckDownloadFailed(const std::string& productID) override;
    void startDownloadAnimation();
    void stopAnimation();
    // The mean progress of the downloads followed; 0 with none.
    float downloadProgress() const;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void dropEndedDownloads();
    std::shared_ptr<foundation::Timer> progressTimer;
    foundation::ObserverToken deckRequests;
};
