#pragma once

#include "platform/ui/StaticTable.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "service/screens/ReaderProfileSections.h"
#include "service/screens/ReaderReceiver.h"

#include <memory>

class TarotReader;

// One reader's profile from the readers list: photograph, flag and facts, and rows to the reader's
// introduction and testimonials (on iPad both open in the detail pane whenever the profile shows),
// spreads, decks and packages. The reader is handed in by the segue that opens it (the readers list,
// a package's reader photo). Main thread only.
class TarotReaderProfileViewController final : public ui::ViewController, public ReaderReceiver {
  public:
    static constexpr char toReaderIntroView[] = "toReaderIntroView";
    static constexpr char toClientTestimonials[] = "toClientTestimonials";
    static constexpr char toIntroWithTestimonials[] = "toIntroWithTestimonials";
    static constexpr char toReadersSpreadsView[] = "toReadersSpreadsView";
    static constexpr char toReadersDecksView[] = "toReadersDecksView";
    static constexpr char toReadersPackages[] = "toReadersPackages";

    std::shared_ptr<TarotReader> profile;
    ReaderProfileSections outlets;
    std::shared_ptr<ui::TableViewCell> introCell;
    std::shared_ptr<ui::TableViewCell> tarotSpreadsCell;
    std::shared_ptr<ui::TableViewCell> tarotDecksCell;
    std::shared_ptr<ui::TableView> tableView;

    TarotReaderProfileViewController();

    void setProfile(std::shared_ptr<TarotReader> reader) override { profile = std::move(reader); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

  private:
    std::shared_ptr<ui::StaticTable> table;
};
