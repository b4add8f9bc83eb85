#pragma once

#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "service/marketplace/ReadingPackagesDelegate.h"
#include "service/screens/PackageSortChoice.h"

#include <memory>
#include <vector>

class TarotReader;

// The reading packages: every offered package with a sort order and a medium filter, or one
// reader's packages in catalogue order. A row opens the package's order screen, which is pushed
// over this list on every device and opens the reader or the registration itself. Main thread only.
class PackagesViewController final : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ReadingPackagesDelegate {
  public:
    static constexpr char topackageview[] = "topackageview";
    static constexpr char toSortPackages[] = "toSortPackages";

    std::shared_ptr<TarotReader> reader;
    std::vector<ReadingPackage> packages;
    std::shared_ptr<PackageSortChoice> choice = std::make_shared<PackageSortChoice>();
    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::shared_ptr<ui::TableView> tableView;

    // The rows of `list`: a reader's listed packages in list order, or those passing the filter,
    // sorted.
    static std::vector<ReadingPackage> rowsFor(const std::vector<ReadingPackage>& list,
                                               const TarotReader* reader, const PackageSortChoice& choice);
    static bool passesSortFilter(const ReadingPackage& package, const PackageSortChoice& choice);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;
    void motionShakeEnded() override;

    void sortButtonSelected();
    void packagesUpdate(const std::vector<ReadingPackage>* list) override;
    void packagesUpdateFailed() override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return packages.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
};
