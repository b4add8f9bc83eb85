#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string>

namespace ui {
class TableView;
}

// Chooses the suit a trend list shows: row n is filter n (0 all suits, 1-5 the suite numbers).
// Writes the choice into the list's filter and goes back to it. Main thread only.
class FilterCardStatsViewController final : public ui::ViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
  public:
    static constexpr std::array<const char*, 6> suites{"All",    "Wands", "Pentacles",
                                                       "Swords", "Cups",  "Major Arcana"};

    std::shared_ptr<unsigned> suite;
    std::shared_ptr<ui::TableView> tableView;

    void setSuite(std::shared_ptr<unsigned> filter) { suite = std::move(filter); }

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return suites.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
};
