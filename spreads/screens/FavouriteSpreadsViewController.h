#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/SpreadRouting.h"

#include <memory>
#include <string>
#include <vector>

class SpreadTemplates;
class TarotDeck;
namespace ui {
class BarButtonItem;
class PickerView;
class TableView;
} // namespace ui

// The user's ordered favourite spread templates, kept in the preferences (and their iCloud
// mirror): a tap starts a spread of one, and in editing mode favourites are deleted, reordered and
// added from a picker of the other templates. Ids that no template of this device knows (written
// by another device through the mirror) are kept in the preference but neither shown nor started.
// Main thread only.
class FavouriteSpreadsViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::PickerViewDataSource,
                                       public ui::PickerViewDelegate {
  public:
    static const SpreadRouting::Segues segues;

    SpreadTemplates* templatesManager = nullptr;
    std::shared_ptr<TarotDeck> deck;
    std::vector<unsigned> otherSpreads;
    std::vector<unsigned> favSpreads;
    bool skipCardSelection = false;
    bool deckSelected = false;
    std::shared_ptr<ui::PickerView> spreadPicker;
    std::shared_ptr<ui::BarButtonItem> saveButton;
    std::shared_ptr<ui::BarButtonItem> cancelButton;
    std::shared_ptr<ui::BarButtonItem> editButton;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    bool isEditing() const;
    void setEditing(bool editing, bool animated);
    void displayPickerView();
    void savePicker();
    void cancelPicker();
    void removeSpreadPickerView();

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    // The add row stays last: only favourites carry a reorder handle.
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override {
        return !isAddRow(indexPath);
    }
    void moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&,
                                                                ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t) override { return otherSpreads.size(); }
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t component) override;
    void didSelectRow(ui::PickerView&, std::size_t row, std::size_t component) override;

  private:
    bool isAddRow(ui::IndexPath indexPath) const { return indexPath.row >= favSpreads.size(); }
    bool knowsTemplate(unsigned spreadID) const;
    void storeFavourites() const;
    void startSpread(unsigned spreadID);

    // Stored favourites that no template of this device knows, written back as they were.
    std::vector<std::string> unknownFavourites;
};
