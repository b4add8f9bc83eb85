/*
 * Declares the tarot home controller as data source and delegate of its own table and deck picker,
 * and as delegate of its alerts. The public fields are the state the methods share between calls.
 * tableSections and tips drive the table, and installedDecks decides whether the intuitive switch
 * may stay on. availableDecks backs the picker while deckPicker is set.
 */
#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GuideInHTMLViewController;
class TarotDeck;
class TarotDecks;
namespace ui {
class BarButtonItem;
class ImageView;
class PickerView;
class Switch;
class TableView;
} // namespace ui

// The tarot home: spreads (browse, saved, favourites), decks (the deck in use with a deck picker,
// the shop, the intuitive deck choice switch, the deck list), readings on the service and the tarot
// tips, as a table rebuilt on every appearance. Starts the drawing road. Main thread only.
class TarotMainMenuViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::PickerViewDataSource,
                                    public ui::PickerViewDelegate,
                                    public ui::AlertViewDelegate {
  public:
    // Serves both as the alert title and as the key that alertViewDidDismissWithButtonIndex
    // matches.
    static constexpr const char* installMoreDecks = "Install More Decks";
    // These values go in each tableSections entry's section field; their order in
    // tableSectionsCompilation sets the on-screen order.
    enum SectionKind : std::size_t { Spreads = 0, Decks = 1, Readings = 2, Tips = 3 };
    using Tip = std::map<std::string, std::string>;

    // One entry per section: its kind (section) and its number of rows (row).
    std::vector<ui::IndexPath> tableSections;
    // Only the emptiness of installedDecks is read. availableDecks is the picker list, rebuilt
    // each time the picker opens.
    std::vector<std::shared_ptr<TarotDeck>> installedDecks;
    TarotDecks* decksManager = nullptr;
    std::shared_ptr<ui::Switch> intuitiveSelectSwitch;
    std::shared_ptr<ui::ImageView> deckCover;
    std::vector<Tip> tips;
    // Stops viewWillAppear from reading the tips file again.
    bool tipsRead = false;
    std::shared_ptr<GuideInHTMLViewController> tarotGuideVC;
    std::vector<std::shared_ptr<TarotDeck>> availableDecks;
    // Set only while the picker is showing.
    std::shared_ptr<ui::PickerView> deckPicker;
    std::shared_ptr<ui::BarButtonItem> doneButton;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    // A shake opens the same help as the Help button.
    void motionShakeEnded() override { helpButtonSelected(); }
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void tableSectionsCompilation();
    void helpButtonSelected();
    void intuitiveSelectionValueChanged();
    void displayPickerView();
    void doneDeckSelection();
    void slideDownDidStop();

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return tableSections.size(); }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    // Follows availableDecks, which displayPickerView fills before adding the picker.
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t) override {
        return availableDecks.size();
    }
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t component) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

  private:
    // Maps a table section to its SectionKind, or to 99 for a section past tableSections.
    std::size_t kindOf(std::size_t section) const;
    void fillDeckInUseCell(ui::TableViewCell& cell);
    void openTip(std::size_t row);
};
