#pragma once

#include "spreads/screens/SavedSpreadListViewController.h"

#include <memory>
#include <vector>

class SpreadTemplates;
namespace ui {
class BarButtonItem;
}

// The saved-spreads screen: grouped by spread category (one row per category with its count,
// opening that category's list) or ungrouped (one row per spread, newest first, deletable by
// swipe), the mode kept in the preferences. Reached from the tarot menu. Main thread only.
class SuperSaveSpreadsViewController : public SavedSpreadListViewController {
  public:
    bool groupSpreads = true;
    SpreadTemplates* templatesManager = nullptr;
    // Grouped: category ids, ascending. Ungrouped: the spreads, a copy of the store's list.
    std::vector<unsigned> categoryRows;
    TarotSpreads::SpreadList spreadRows;
    std::shared_ptr<ui::BarButtonItem> groupingButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void setUpTableViewData() override;
    void groupingButtonSelected();

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return !groupSpreads; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  protected:
    std::string detailSegue() const override { return "SuperSavedSpreadDetail"; }

  private:
    void titleGroupingButton();
};
