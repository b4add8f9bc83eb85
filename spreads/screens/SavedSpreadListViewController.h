#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "spreads/TarotSpreads.h"

#include <any>
#include <memory>
#include <string>

class TarotDecks;
class TarotSpread;
namespace ui {
class TableView;
class TableViewCell;
} // namespace ui

// What the two saved-spread lists share: a one-section table over the saved-spread store that is
// rebuilt whenever the store announces a change while the list is shown, the store's load-limit
// warning when spreads were left unloaded, the top-up from the excess when the list goes away, the
// row of one spread, and deleting the very record a row shows. Each list keeps its own copy of the
// rows, so a store that replaces its list meanwhile (an iCloud retrieval) never shifts a row under
// the user's finger. Main thread only.
class SavedSpreadListViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
  public:
    // Taken when the screen loads unless the presenter (or a test) set them first; the spreads
    // store once it is built, the list saying "Please wait" until then.
    TarotDecks* tarotDecks = nullptr;
    TarotSpreads* tarotSpreads = nullptr;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    // Builds the rows from the store and reloads the table.
    virtual void setUpTableViewData() = 0;

  protected:
    // The iPad detail page performed when the list appears.
    virtual std::string detailSegue() const = 0;

    // The row of one saved spread: its question or template name, its first card's picture (the
    // deck's cover when no card can be made) and the day it was drawn.
    std::shared_ptr<ui::TableViewCell> spreadCell(ui::TableView& table, const TarotSpread& spread) const;
    // Deletes the spread shown at `indexPath` of `rows` from storage, then takes it out of the rows
    // and the table together.
    void deleteShownSpread(TarotSpreads::SpreadList& rows, ui::IndexPath indexPath);
    // Opens a saved spread on the spread screen, or on iPad the spread master, with `segue`.
    static void handOverSavedSpread(ui::StoryboardSegue& segue, const std::any& sender);

  private:
    void storeBuilt();
    void warnOfUnloadedSpreads();

    foundation::ObserverToken spreadsObserver;
};
