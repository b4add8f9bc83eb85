/*
 * Declares the deck editor home's controller, which is its own table data source and delegate,
 * text-field delegate and alert delegate. Its table shows only the name section until userDeck is
 * set, then four sections. The segue identifiers below are the routes DeckEditorStoryboard
 * registers on each new home. Naming, picture filling, detail entry and publishing all start from
 * its own methods and end in alerts or segues it handles.
 */
#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TarotDeck;
struct TarotSuite;
namespace ui {
class BarButtonItem;
class TableView;
class TextField;
} // namespace ui

// The deck editor home: names (and so creates) a user deck, lists its suites, adornments and
// details, fills missing card pictures from the built-in deck, and leads to every other editor
// and to publishing. On iPad the deck's pane shows beside it. Main thread only.
class DeckEditHomeTableViewController : public ui::ViewController,
                                        public ui::DeclaredScreenUse,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::TextFieldDelegate,
                                        public ui::AlertViewDelegate {
  public:
    // DeckEditorStoryboard registers segues under these five identifiers. toDeckPane always
    // replaces the detail pane, toDeckCover does so on iPad only, and the rest are pushed.
    static constexpr const char* toSuite = "tarotDeckEditSuite";
    static constexpr const char* toCardBacks = "tarotDeckEditCardBacks";
    static constexpr const char* toTableCloths = "tarotDeckEditTableCloths";
    static constexpr const char* toDeckCover = "tarotDeckEditDeckCover";
    static constexpr const char* toDeckPane = "userDeckDetail";
    // The maker's address for decks handed in for publishing.
    static constexpr const char* publisherAddress = "decks@morvane.invalid";

    // Row indexes passed by the table are read against these values, so their order is the order
    // the sections appear on screen.
    enum Section : std::size_t { DeckName = 0, Cards = 1, Adornments = 2, Details = 3 };
    // Lets alertViewDidDismissWithButtonIndex tell the populate prompt from the publish prompt,
    // since both call the same delegate method.
    enum AlertTag : int { PopulateTag = 1, PublishTag = 2 };

    // Empty until a deck is named or handed in through setUserDeck. While it is empty, only the
    // DeckName section exists.
    std::shared_ptr<TarotDeck> userDeck;
    bool editingDeckCover = false;
    std::shared_ptr<ui::TextField> deckNameBox;
    std::shared_ptr<ui::BarButtonItem> prePopulatorButton;
    std::shared_ptr<ui::TableView> tableView;

    void setUserDeck(std::shared_ptr<TarotDeck> deck) { userDeck = std::move(deck); }

    // Every screen of the deck editor is work in progress.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void nameEditingCompleted();
    void prePopulatorSelected();
    void userSelectedSuite(const TarotSuite& suite);
    void deckCoverEditComplete();
    void uploadButton();
    void initiateUploadToDropBox();
    void emailDeckSQLiteDBToMorvane();

    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    // With no deck, only section 0 (the name field) is shown, so a deck must be created before the
    // other sections can be reached.
    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return userDeck ? 4 : 1; }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void observeDeckPane();
    void showDeckPane();
    void showRightButton();
    // store is a member pointer, so storeCopyright and storeArtists can share one prompt and
    // differ only in where the text goes.
    void askForDetail(const std::string& title, const std::string& message, const std::string& current,
                      void (DeckEditHomeTableViewController::*store)(const std::string&));
    void storeCopyright(const std::string& text);
    void storeArtists(const std::string& text);
    void adornmentCell(ui::TableViewCell& cell, std::size_t row) const;
    // Each token keeps one notification observer alive. Resetting or replacing it ends that
    // observation.
    foundation::ObserverToken appLeaving;
    foundation::ObserverToken suiteRequests;
    foundation::ObserverToken coverEdits;
};
