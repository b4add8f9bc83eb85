#pragma once

#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "service/marketplace/TarotReadersDelegate.h"
#include "shop/MorvaneReadingObserver.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <map>
#include <memory>
#include <vector>

class TarotReader;
class TarotReaders;
class TarotReading;
class UserSpread;

// The readers able to read a drawn spread, titled with the spread's price; a reader opens the
// reader's profile for the spread, where it is ordered. Readers who already read the spread (the
// exclusion list handed on by the spread's readings) are left out of this list only. On iPad the
// detail pane shows the spread. Main thread.
class TarotSpreadReadersViewController final : public ui::ViewController,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate,
                                               public TarotReadersDelegate,
                                               public MorvaneReadingObserver,
                                               public UserSpreadReceiver {
  public:
    static constexpr char toSpreadReaderProfileView[] = "toSpreadReaderProfileView";
    static constexpr char toiPadSpreadView[] = "toiPadSpreadView";
    // What the list says when no reader reads the spread.
    static constexpr char noReadersHint[] =
        "No reader reads this spread just now.\nPlease choose another spread, or look in again later.";

    std::shared_ptr<UserSpread> userSpread;
    std::map<unsigned, std::shared_ptr<TarotReading>> exclusionList;
    TarotReaders* tarotReadersManager = nullptr;
    std::vector<std::shared_ptr<TarotReader>> spreadReaderList;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::shared_ptr<ui::TableView> tableView;

    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    void helpButtonSelected();
    void tarotReadersUpdatedAvailability(const std::vector<std::shared_ptr<TarotReader>>* readers) override;
    void tarotReadersUpdateFailed() override;
    void displayPriceUpdatedForUserSpread(const std::shared_ptr<UserSpread>& spread) override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return spreadReaderList.size();
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void selectReaders();
};
