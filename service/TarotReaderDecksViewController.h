#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "service/ReaderReceiver.h"

#include <memory>
#include <vector>

class TarotDeck;
class TarotReader;

// The decks a reader reads with that are installed on this device, the deck in use checked. The
// shop's decks of the reader join this list when the deck catalogue is there. Main thread only.
class TarotReaderDecksViewController final : public ui::ViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate,
                                             public ReaderReceiver {
  public:
    std::shared_ptr<TarotReader> profile;
    std::vector<std::shared_ptr<TarotDeck>> installedDecks;
    std::shared_ptr<ui::TableView> tableView;

    void setProfile(std::shared_ptr<TarotReader> reader) override { profile = std::move(reader); }

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return installedDecks.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t) override { return "Installed"; }
};
