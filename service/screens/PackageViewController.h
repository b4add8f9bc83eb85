#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "service/marketplace/ReadingPackage.h"
#include "service/screens/ReadingOrderViewController.h"

#include <map>
#include <memory>
#include <string>

class TarotReader;
class TarotReading;

// One reading package and its order: login when needed, the availability enquiry, the client's
// first question in the reading pop-up, the medium when the package offers several, then the
// submission. The order it places does the talking and reports to it alone; a package screen
// opened while another's order of the same package is under way shows that order's steps. Main
// thread only.
class PackageViewController final : public ReadingOrderViewController {
  public:
    static constexpr char toAccountCreationFromPackage[] = "toAccountCreationFromPackage";
    static constexpr char toReadingWebView[] = "toReadingWebView";
    static constexpr char toPackageReaderView[] = "toPackageReaderView";
    enum AlertTag { MediumsInformation = FirstOwnAlert, MediumChoice };

    ReadingPackage package;
    std::shared_ptr<TarotReader> reader;
    std::shared_ptr<TarotReading> reading;
    std::map<std::string, std::string> mediumMatch;
    // This screen's order is submitted and its answer not yet in.
    bool purchasePending = false;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> readerLabel;
    std::shared_ptr<ui::ImageView> readerPhoto;
    std::shared_ptr<ui::TextView> descriptionBox;
    std::shared_ptr<ui::Button> purchaseButton;
    std::shared_ptr<ui::Button> mediumsButton;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    void purchaseAction();
    void mediumsAction();
    void handleReaderPhotoTap();
    void popUpReadingDialogueForQuestion() override;
    void presentReadingMediumSelection();
    void questionWindowclosed() override;
    void questionWindowCancelled() override;
    void promptClientForReadingMedia();

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void userLoginCredentialsChecked(bool valid) override;
    void packageAvailabilityResponse(bool available) override;
    void readingAssignmentStateChanged(ReadingAssignmentState state) override;
    bool actionRequiredForReading(const std::shared_ptr<TarotReading>& reading) override;

  private:
    void layOut();
    // Shows the order button (another order may start) or hides it (one is under way).
    void offerOrder(bool offered);
    void placeOrder(const std::string& medium);
    std::string mediumTitle(const std::string& mediumID) const;

    // The photo request of a new reading has been shown: coming back leaves for the list.
    std::shared_ptr<ui::ViewController> readingPhotoUploader;
};
