#pragma once

#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "service/marketplace/TarotReadersDelegate.h"

#include <memory>
#include <vector>

class TarotReader;

// The directory of the service's readers: one row per reader, each opening the reader's profile.
// The screen keeps the order it drew, so a tap opens the reader shown even after another screen
// has reshuffled the shared list; it redraws in the new order each time it is shown. Main thread.
class TarotReadersMainViewController final : public ui::ViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate,
                                             public TarotReadersDelegate {
  public:
    static constexpr char toReadersProfileView[] = "toReadersProfileView";
    static constexpr char TarotReadersDefaultDetail[] = "TarotReadersDefaultDetail";

    TarotReadersMainViewController();

    std::vector<std::shared_ptr<TarotReader>> readers;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    void helpButtonSelected();
    void tarotReadersUpdatedAvailability(const std::vector<std::shared_ptr<TarotReader>>* list) override;
    void tarotReadersUpdateFailed() override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return readers.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
};
