#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "service/screens/ReaderReceiver.h"
#include "spreads/SpreadCategory.h"

#include <memory>
#include <vector>

class TarotDeck;
class TarotReader;

// The spreads a reader reads, by category; choosing one starts drawing it for this reader, with a
// deck the reader reads with, so that the drawn spread can be ordered from the reader. Main thread.
class TarotReaderSpreadsViewController final : public ui::ViewController,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate,
                                               public ReaderReceiver {
  public:
    static constexpr char toReaderSpreadQuestion[] = "toReaderSpreadQuestion";
    static constexpr char toReaderSpreadNumerology[] = "toReaderSpreadNumerology";
    static constexpr char noQuestionReaderSpread[] = "noQuestionReaderSpread";

    std::shared_ptr<TarotReader> profile;
    std::shared_ptr<TarotDeck> deck;
    std::vector<std::shared_ptr<SpreadTemplate>> spreads;
    std::vector<SpreadCategory> categories;
    std::shared_ptr<ui::TableView> tableView;

    void setProfile(std::shared_ptr<TarotReader> reader) override { profile = std::move(reader); }
    // The deck in use when the reader reads with it, else the reader's deck whose id sorts first as
    // text (the registry's first deck when that one is not installed, or the reader names none).
    static std::shared_ptr<TarotDeck> deckForReader(const TarotReader& reader);

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return categories.size(); }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
};
