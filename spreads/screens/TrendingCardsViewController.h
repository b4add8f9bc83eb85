#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "spreads/TarotCardStats.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FilterCardStatsViewController;
class TarotCard;
class TarotUserStats;
namespace ui {
class BarButtonItem;
class TableView;
} // namespace ui

// The cards drawn most often, one row per statistics entry in the store's order, narrowed to one
// suit by the filter screen; a row opens its trending card page. A card's name and picture are
// read from its deck's database off the main thread: a row shows its count at once and its card as
// soon as that is read. The twins for the current lunar
// cycle and for all time differ only in the query, the screen name and the segues. On iPad the list
// stays beside the detail pane, where the card page, a bookmark page and the full-screen card
// replace one another as the card viewer notifications ask. Main thread only.
class TrendingCardsViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
  public:
    struct Twin {
        std::optional<std::vector<TarotCardStats>> (TarotUserStats::*query)(unsigned suit);
        const char* screenName;
        const char* cardSegue;
        const char* bookmarkSegue;
        const char* fullScreenSegue;
        // What the list says while no card of its span has come up.
        const char* emptyHint;
    };

    // Taken when the screen loads unless a test set it first.
    TarotUserStats* userStats = nullptr;
    std::vector<TarotCardStats> cardHistory;
    std::shared_ptr<TarotCard> selectedCard;
    std::optional<TarotCardStats> selectedStats;
    // 0: all suits, else the suite number; shared with the filter screen, which writes it.
    std::shared_ptr<unsigned> filterSuite = std::make_shared<unsigned>(0);
    std::shared_ptr<FilterCardStatsViewController> filterViewController;
    std::shared_ptr<ui::TableView> tableView;

    explicit TrendingCardsViewController(const Twin& twin) : twin(twin) {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void cardStatsChange();
    void filterAction();

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return cardHistory.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    // (deck id, card id) of a statistics entry.
    using CardKey = std::pair<unsigned, unsigned>;
    struct CardFace {
        std::string name;
        std::filesystem::path picture;
    };

    static std::shared_ptr<TarotCard> cardFor(const TarotCardStats& entry);
    void readMissingCards();
    void observe(const char* name,
                 std::function<void(TrendingCardsViewController&, const std::any&)> handler);

    const Twin& twin;
    std::vector<foundation::ObserverToken> observers;
    std::map<CardKey, CardFace> cardFaces;
};
