#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "readings/TarotReadingObserver.h"

#include <memory>
#include <vector>

class TarotReading;

// The client's online readings, newest first, with their status and a red mark while a response
// is unseen. Opening the list downloads the account's readings and refreshes each active one; a
// swipe deletes a reading; a row opens its conversation. Main thread only.
class UserTarotReadingsViewController final : public ui::ViewController,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate,
                                              public TarotReadingObserver {
  public:
    static constexpr char toReadingConversationView[] = "toReadingConversationView";

    std::shared_ptr<ui::TableView> tableView;
    std::vector<std::shared_ptr<TarotReading>> readings;

    bool prefersStatusBarHidden() const override { return true; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                            ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

    void readingsListUpdated() override;
    void readingHasUpdate(const std::shared_ptr<TarotReading>& reading) override;
    void readingHasNoUpdate(const std::shared_ptr<TarotReading>& reading) override;

  private:
    foundation::ObserverToken popUpClosed;
};
