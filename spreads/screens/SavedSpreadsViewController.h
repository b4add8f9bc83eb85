#pragma once

#include "spreads/screens/SavedSpreadListViewController.h"

#include <optional>
#include <string>

// The saved spreads of one category, newest first, or every saved spread when it is given no
// category; each row opens its spread, and a swipe or the Edit button deletes one. Main thread only.
class SavedSpreadsViewController : public SavedSpreadListViewController {
  public:
    std::string deviceSegue;
    TarotSpreads::SpreadList spreadList;
    std::optional<unsigned> categoryKey;

    void setCategoryKey(unsigned category) { categoryKey = category; }

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void setUpTableViewData() override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return spreadList.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  protected:
    std::string detailSegue() const override { return "SavedSpreadsDetail"; }
};
