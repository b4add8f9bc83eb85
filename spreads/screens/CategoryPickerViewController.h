#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/SpreadRouting.h"

#include <memory>
#include <vector>

class SpreadTemplate;
class SpreadTemplates;
class TarotDeck;
namespace ui {
class PickerView;
class TableView;
} // namespace ui

// The first screen of the drawing road: the spread categories on a wheel and the chosen category's
// spreads in a table. A tapped spread starts a new drawn spread and routes it on; the bar's
// button opens the spread picker for the category on the wheel. Main thread only.
class CategoryPickerViewController : public ui::ViewController,
                                     public ui::PickerViewDataSource,
                                     public ui::PickerViewDelegate,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
  public:
    static const SpreadRouting::Segues segues;

    SpreadTemplates* templatesManager = nullptr;
    std::vector<std::shared_ptr<SpreadTemplate>> categorySpreads;
    std::shared_ptr<TarotDeck> selectedDeck;
    std::shared_ptr<ui::PickerView> categoryPicker;
    std::shared_ptr<ui::TableView> spreadsTable;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    // Lists the templates of the category at a wheel row.
    void listCategoryRow(std::size_t row);
    // The category id at the wheel's row, when the row is one of the wheel's.
    std::optional<unsigned> categoryAtRow(long row) const;

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t component) override;
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t component) override;
    void didSelectRow(ui::PickerView&, std::size_t row, std::size_t component) override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
};
