#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "shop/MorvaneDownloadObserver.h"

#include <memory>
#include <utility>
#include <vector>

class StoreItemDeck;
namespace foundation {
class Timer;
}
namespace ui {
class ProgressOverlay;
class TableView;
class View;
} // namespace ui

// The page of one shop deck: its action row (download and install, the download's progress,
// installed), title, artists, the links to its video, sample cards, description and web page, its
// languages and its cover. While on screen it follows its own deck's download. Main thread only.
class DeckInfoMasterViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public MorvaneDownloadObserver {
  public:
    enum SectionKind : unsigned { Action = 0, Title = 1, Artists = 2, Details = 3, Languages = 4, Cover = 5 };

    std::shared_ptr<ui::ProgressOverlay> HUD;
    // (row count, section kind) per table section.
    std::vector<std::pair<std::size_t, SectionKind>> tableSections;
    float downloadProgress = 0;
    std::shared_ptr<StoreItemDeck> deck;
    // The bar in the action row while the deck downloads: a track and its filled part.
    std::shared_ptr<ui::View> downloadProgressBar;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    void deckDownloadUpdated(const std::string& productID, float progress) override;
    void deckDownloadComplete(const std::string& productID) override;
    void deckDownloadFailed(const std::string& productID) override;
    void startDownloadAnimation();

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return tableSections.size(); }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::string titleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    bool isOwnDeck(const std::string& productID) const;
    bool hasDetailPage(std::size_t row) const;
    void buildSections();
    void fillActionRow(ui::TableViewCell& cell);
    void setBarProgress(float progress);
    void hideOverlay();
    std::shared_ptr<foundation::Timer> progressTimer;
};
