#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "service/screens/PackageSortChoice.h"

#include <memory>
#include <vector>

// The packages list's sort orders and medium filter: a sort order is taken at once; the medium row
// opens a picker of the catalogue's media (with "All"), taken with "Done". Either way the screen
// goes back to the list, which sorts again when it shows. Main thread only.
class SortPackagesViewController final : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::PickerViewDataSource,
                                         public ui::PickerViewDelegate {
  public:
    std::shared_ptr<PackageSortChoice> choice = std::make_shared<PackageSortChoice>();
    // The catalogue's media, plus "0" for all of them.
    foundation::Json mediumDictionary;
    std::shared_ptr<ui::PickerView> sortPicker;
    std::vector<foundation::Json> pickerItems;
    std::shared_ptr<ui::BarButtonItem> doneButton;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

    void donePicking();

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return 5; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t) override { return pickerItems.size(); }
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t) override;

  private:
    void showMediumPicker();
    void leave();
};
