/*
 * Declares the screen for one spread's readings. It is the table's data source and delegate, an
 * observer of reading updates, a delegate of the reader lookup, and a receiver of the spread. The
 * spread must be set before viewDidLoad, which builds `readings` and `exclusionList` from it. Row
 * counts and cell contents follow those fields together with `spreadReaderList` and
 * `lookupComplete`.
 */
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "readings/TarotReadingObserver.h"
#include "service/marketplace/TarotReadersDelegate.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <map>
#include <memory>
#include <vector>

class TarotReader;
class TarotReaders;
class TarotReading;
class UserSpread;

// The professional readings ordered for one saved spread, each with its reader and status (kept up
// to date while shown), and the other readers who could still read the spread. It lives with the
// marketplace because it offers the spread's readers. Main thread only.
class SpreadWithReadingsViewController final : public ui::ViewController,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate,
                                               public TarotReadingObserver,
                                               public TarotReadersDelegate,
                                               public UserSpreadReceiver {
  public:
    // Performed from didSelectRowAtIndexPath with the chosen reading as sender.
    static constexpr char toReadingView[] = "toReadingView";
    // Performed with no sender when the readers row is chosen.
    static constexpr char toMoreReadersView[] = "toMoreReadersView";
    // Shown beneath the readers section only.
    static constexpr char moreReadersFooter[] =
        "One great advantage of the Dazozev Aveza Doruvu is that it can be read by more than just one "
        "psychic.\n Get a consensus of opinion, find common themes and obtain greater confidence in what you "
        "are being told.";

    std::shared_ptr<UserSpread> userSpread;
    // Section 0's rows, in the spread's order, with no null entries.
    std::vector<std::shared_ptr<TarotReading>> readings;
    // Maps a reader id to that reader's reading of this spread. It is used to exclude readers and
    // is copied to the reader list.
    std::map<unsigned, std::shared_ptr<TarotReading>> exclusionList;
    // Null until viewDidLoad. While it is null, selectReaders leaves the list empty.
    TarotReaders* tarotReadersManager = nullptr;
    // The readers counted in the readers row, rebuilt whole by each selectReaders call.
    std::vector<std::shared_ptr<TarotReader>> spreadReaderList;
    // False until the lookup has answered or failed. It decides the readers row's text, style and
    // whether the row can be selected.
    bool lookupComplete = false;
    std::shared_ptr<ui::TableView> tableView;

    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }
    bool readerHasReadThisSpread(const TarotReader& reader) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    // Both outcomes reload, so status text and colours follow the store.
    void readingHasUpdate(const std::shared_ptr<TarotReading>&) override { tableView->reloadData(); }
    void readingHasNoUpdate(const std::shared_ptr<TarotReading>&) override { tableView->reloadData(); }
    void tarotReadersUpdatedAvailability(const std::vector<std::shared_ptr<TarotReader>>* readers) override;
    // This only marks the lookup done. The readers row changes at the next reload, such as in
    // viewWillAppear or after a reading update.
    void tarotReadersUpdateFailed() override { lookupComplete = true; }

    // The count is fixed at two: readings, then the readers row, even when the spread has no
    // readings.
    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::string titleForFooterInSection(ui::TableView&, std::size_t section) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void selectReaders();
    std::shared_ptr<ui::TableViewCell> readingCell(const TarotReading& reading) const;
    std::shared_ptr<ui::TableViewCell> moreReadersCell() const;
};
