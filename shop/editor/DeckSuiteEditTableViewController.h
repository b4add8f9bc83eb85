#pragma once

#include "decks/TarotSuite.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class TarotCard;
class TarotDeck;
namespace ui {
class TableView;
class TextField;
} // namespace ui

// The suite editor: one suite of a user deck, its name (a minor suite's new name may replace the
// old one in its cards' names) and its cards, each leading to the card editor. On iPad the suite's
// pane shows beside it. Main thread only.
class DeckSuiteEditTableViewController : public ui::ViewController,
                                         public ui::DeclaredScreenUse,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::TextFieldDelegate,
                                         public ui::AlertViewDelegate {
  public:
    static constexpr const char* toCardEditor = "cardEditor";
    static constexpr const char* toSuitePane = "userDeckSuiteDetail";
    enum Section : std::size_t { SuiteName = 0, Cards = 1 };

    std::shared_ptr<TarotDeck> userDeck;
    TarotSuite suite;
    std::shared_ptr<ui::TextField> nameTextField;
    std::vector<std::shared_ptr<TarotCard>> cards;
    std::string oldName;
    std::shared_ptr<ui::TableView> tableView;

    void setUserDeck(std::shared_ptr<TarotDeck> deck) { userDeck = std::move(deck); }
    void setSuite(TarotSuite value) { suite = std::move(value); }

    // Every screen of the deck editor is work in progress.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void nameEditingCompleted();
    void userSelectedCard(const std::shared_ptr<TarotCard>& card);
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void showRenamedSuiteInPane();
    // The deck's record of this suite, which the other screens read.
    TarotSuite* deckSuite() const;
    foundation::ObserverToken appLeaving;
    foundation::ObserverToken deckGone;
    foundation::ObserverToken cardChanges;
    foundation::ObserverToken cardRequests;
};
