#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class BarButtonItem;
class TableView;
} // namespace ui

// The deck editor's lists of things the user adds and deletes (their decks, a deck's backs and
// cloths): one section of items and, while editing, a last row that adds one. With no items the
// list opens in editing mode, so the adding row shows at once; otherwise the Edit button switches.
// Deleting asks no confirmation. Main thread only.
class DeckEditorListViewController : public ui::ViewController,
                                     public ui::DeclaredScreenUse,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
  public:
    std::shared_ptr<ui::TableView> tableView;

    // Every screen of the deck editor is work in progress.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    bool isEditing() const;
    void setEditing(bool editing, bool animated);

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&,
                                                                ui::IndexPath indexPath) override;
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  protected:
    // On iPad, where the item's editor shows beside the list, the list reloads when this is posted.
    std::string reloadNotification;
    // The items as they are now (read again before each appearance).
    virtual void reloadItems() = 0;
    virtual std::size_t numberOfItems() const = 0;
    // The adding row's title ("Create New Deck").
    virtual std::string addRowTitle() const = 0;
    // Said where the rows would be while there are none and the adding row is hidden.
    virtual std::string emptyListHint() const { return "Tap Edit, then " + addRowTitle() + "."; }
    virtual void configureItemCell(ui::TableViewCell& cell, std::size_t index) = 0;
    // The item or, for the adding row, the request for a new one.
    virtual void openItem(std::optional<std::size_t> index) = 0;
    virtual void deleteItem(std::size_t index) = 0;

  private:
    bool isAddRow(ui::IndexPath indexPath) const { return indexPath.row == numberOfItems(); }
    std::shared_ptr<ui::BarButtonItem> editButton;
    foundation::ObserverToken reloads;
};
