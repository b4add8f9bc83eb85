#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class TarotStoreMasterViewController;
namespace ui {
class BarButtonItem;
class PickerView;
class TableView;
} // namespace ui

// "Sort & Filter": the shop's nine sort and filter rows. A sort row sets the list's sort and goes
// back; a filter row (genre, deck type, artist) shows a picker of the catalogue's names whose
// "Done" sets that filter. It changes the shop list's values in place. Main thread only.
class DeckSortTableViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::PickerViewDataSource,
                                    public ui::PickerViewDelegate {
  public:
    explicit DeckSortTableViewController(std::weak_ptr<TarotStoreMasterViewController> list)
        : list(std::move(list)) {}

    std::string genreName;
    std::string deckTypeName;
    std::string artistName;
    std::shared_ptr<ui::PickerView> sortPicker;
    unsigned pickerType = 0;
    std::shared_ptr<ui::BarButtonItem> doneButton;
    std::vector<std::string> pickerItems;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void doneDeckSelection();

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return 9; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t) override { return pickerItems.size(); }
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t) override;

  private:
    void showPicker();
    void closePicker();
    // The list's filter value the picker sets, and its name.
    unsigned* filterValue() const;
    std::string* filterName();

    std::weak_ptr<TarotStoreMasterViewController> list;
};
