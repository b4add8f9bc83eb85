#pragma once

#include "platform/ui/StaticTable.h"
#include "platform/ui/TableView.h"
#include "service/screens/ReaderProfileSections.h"
#include "service/screens/ReaderReceiver.h"
#include "service/screens/ReadingOrderViewController.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>
#include <optional>
#include <string>

class TarotReader;
class TarotReading;
class UserSpread;

// A reader's profile for a drawn spread, where the spread is ordered from that reader: login when
// needed, the client's question in the reading pop-up, then the order's enquiry and submission,
// whose progress shows in the status and request rows. Only the order this screen placed answers
// here; a profile opened while the same spread's order from the same reader is under way shows its
// steps. Portrait on iPhone, landscape on iPad, where the
// reader's introduction and testimonials fill the detail pane. Main thread only.
class SpreadReaderProfileViewController final : public ReadingOrderViewController,
                                                public ReaderReceiver,
                                                public UserSpreadReceiver {
  public:
    static constexpr char toAccountCreationFromSpread[] = "toAccountCreationFromSpread";
    static constexpr char toIntroWithTestimonials[] = "toIntroWithTestimonials";
    static constexpr char toClientTestimonials[] = "toClientTestimonials";
    static constexpr char toSpreadReaderIntro[] = "toSpreadReaderIntro";

    std::shared_ptr<TarotReader> profile;
    std::shared_ptr<UserSpread> userSpread;
    std::optional<std::string> guidePrice;
    std::shared_ptr<TarotReading> reading;
    ReaderProfileSections outlets;
    std::shared_ptr<ui::Label> requestButtonLabel;
    std::shared_ptr<ui::TableViewCell> introCell;
    std::shared_ptr<ui::TableViewCell> requestReadingCell;
    std::shared_ptr<ui::TableView> tableView;

    void setProfile(std::shared_ptr<TarotReader> reader) override { profile = std::move(reader); }
    // A spread drawn for one reader brings its reader along.
    void setUserSpread(std::shared_ptr<UserSpread> spread) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    bool isReaderAlreadyAssignToSpread() const;
    // Shows this reader and spread as they stand: unavailable, this screen's order under way,
    // assigned or open.
    void showCurrentOrderDisplay();
    void requestRowSelected();
    void popUpReadingDialogueForQuestion() override;
    void questionWindowclosed() override;
    // A cancelled question orders nothing: the request row is offered again.
    void questionWindowCancelled() override;
    void showOrderDisplay(ReadingAssignmentState state);
    void showReaderUnavailable();

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void userLoginCredentialsChecked(bool valid) override;
    void displayPriceUpdatedForUserSpread(const std::shared_ptr<UserSpread>& spread) override;
    void readerStateChanged(long state) override;
    void readingAssignmentStateChanged(ReadingAssignmentState state) override;

  private:
    std::shared_ptr<ui::StaticTable> table = std::make_shared<ui::StaticTable>();
};
