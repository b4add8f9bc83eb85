#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class TarotDeck;
namespace ui {
class TableView;
}

// The page of one installed deck: make it the deck for spreads, browse its suites, choose its card
// back, table cloth and interpretation language, see its artists, details and cover, and uninstall
// a shop deck. Its sections follow what the deck offers, fixed when the page loads. On iPad it is
// the master pane beside the deck pane. Main thread only.
class TarotDeckViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::AlertViewDelegate {
  public:
    enum SectionKind : std::size_t {
        Status = 0,
        BrowseSuites = 1,
        CardBacks = 2,
        TableCloths = 3,
        Languages = 4,
        Artists = 5,
        Details = 6,
        Cover = 7,
        Uninstall = 8,
    };
    static constexpr double coverRowHeight = 510;

    void setDeck(std::shared_ptr<TarotDeck> shown) { deck = std::move(shown); }

    std::shared_ptr<TarotDeck> deck;
    // One entry per section shown: its kind (section) and its number of rows (row).
    std::vector<ui::IndexPath> tableSections;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void checkForDeckUpdatedVersion();
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return tableSections.size(); }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void buildTableSections();
    std::size_t kindOf(std::size_t section) const;
    void fillCell(ui::TableViewCell& cell, std::size_t kind, std::size_t row);
    void fillSuiteCell(ui::TableViewCell& cell, std::size_t row);
    void fillCoverCell(ui::TableViewCell& cell);
    void fillDetailsCell(ui::TableViewCell& cell, std::size_t row);
    void selectStatus();
    void chooseCardBack(std::size_t row);
    void chooseTableCloth(std::size_t row);
    void chooseLanguage(std::size_t row);
    void selectDetails(std::size_t row);
    void confirmUninstall();
    void sendControlEvent(const std::string& action);
    std::string currentLanguage() const;
    foundation::ObserverToken suiteRequests;
};
