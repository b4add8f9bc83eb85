/*
 * Shows one reading package and takes the client through ordering it. The view and its buttons are
 * built in code, and every button and tap handler holds this screen weakly. The store's order does
 * the talking and calls back here: availability, then the question pop-up, then a medium choice
 * when there are several, then the submission and the assignment states. `purchasePending` stops a
 * second submission while one is out. `readingPhotoUploader` records that a photo request was
 * shown, so that coming back leaves this screen.
 */
#include "service/screens/PackageViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "readings/TarotReading.h"
#include "readings/screens/ReadingPhotoViewController.h"
#include "readings/screens/TarotReadingWebViewController.h"
#include "service/UserAccount.h"
#include "service/marketplace/ReadingPackages.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/ProfileTableViewCell.h"
#include "shop/MorvaneStoreManager.h"

namespace {

// The Mediums button's green, used for both its title and its border.
const ui::Color mediumsColour = ui::Color::rgb(22 / 255.0, 147 / 255.0, 13 / 255.0);

} // namespace

unsigned PackageViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void PackageViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<PackageViewController>(shared_from_this());
    ReadingPackages::getInstance({});
    layOut();
    titleLabel->setText(package.title);
    readerLabel->setText("by " + package.reader_name);
    services::ImageLoader::shared().setImageWithURL(readerPhoto, package.reader_photo,
                                                    ProfileTableViewCell::readerAvatar());
    // The photo opens the reader's profile only when no reader was handed in, or on iPad. On a
    // phone opened from a reader's own list it stays a plain picture.
    if (!reader || MarketplaceScreens::isPad()) {
        readerPhoto->setUserInteractionEnabled(true);
        readerPhoto->layer().borderWidth = 1;
        readerPhoto->layer().borderColor = ui::Color::systemTint();
        // A weak capture, because the screen owns the photo and the photo owns the recognizer; a
        // strong capture would keep the screen alive for ever.
        std::weak_ptr<PackageViewController> weak = self;
        readerPhoto->addGestureRecognizer(
            std::make_shared<ui::GestureRecognizer>(ui::GestureKind::Tap, [weak](ui::GestureRecognizer&) {
                if (auto screen = weak.lock()) {
                    screen->handleReaderPhotoTap();
                }
            }));
    }
    descriptionBox->setText(package.detail);
    setTitle(package.title);
    foundation::Analytics::shared().screen("Package View: " + package.title);
}

// Only creates and styles the subviews; their frames are set in viewDidLayoutSubviews.
void PackageViewController::layOut() {
    const bool pad = MarketplaceScreens::isPad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    readerPhoto = std::make_shared<ui::ImageView>();
    readerPhoto->setName("readerPhoto");
    readerPhoto->setContentMode(ui::ContentMode::ScaleAspectFit);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setName("titleLabel");
    titleLabel->setFont(ui::Font::boldSystem(pad ? 24 : 19));
    titleLabel->setNumberOfLines(2);
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    readerLabel = std::make_shared<ui::Label>();
    readerLabel->setName("readerLabel");
    readerLabel->setTextColor(ui::Color::darkGrayColor());
    descriptionBox = std::make_shared<ui::TextView>();
    descriptionBox->setName("descriptionBox");
    descriptionBox->setEditable(false);
    descriptionBox->setFont(ui::Font::system(pad ? 20 : 16));
    descriptionBox->layer().borderWidth = 1;
    descriptionBox->layer().borderColor = ui::Color::lightGrayColor();
    descriptionBox->layer().cornerRadius = 8;

    std::weak_ptr<PackageViewController> weak =
        std::static_pointer_cast<PackageViewController>(shared_from_this());
    // Each button runs a member function through a weak pointer, so a tap after the screen has
    // gone does nothing.
    const auto button = [&](const std::string& title, const std::string& name, const ui::Color& colour,
                            void (PackageViewController::*action)()) {
        auto made = ui::Button::make(ui::ButtonType::System);
        made->setName(name);
        made->setTitle(title);
        made->setTitleColor(colour);
        made->setFont(ui::Font::system(15));
        made->layer().cornerRadius = 4;
        made->layer().borderWidth = 1;
        made->layer().borderColor = colour;
        made->addAction(ui::ControlEvent::TouchUpInside, [weak, action](ui::Control&) {
            if (auto screen = weak.lock()) {
                ((*screen).*action)();
            }
        });
        return made;
    };
    purchaseButton = button("Request Reading", "purchaseButton", ui::Color::systemTint(),
                            &PackageViewController::purchaseAction);
    mediumsButton = button("Mediums", "mediumsButton", mediumsColour, &PackageViewController::mediumsAction);
    for (const auto& subview : std::vector<std::shared_ptr<ui::View>>{
             readerPhoto, titleLabel, readerLabel, descriptionBox, purchaseButton, mediumsButton}) {
        view()->addSubview(subview);
    }
}

// On a 320 by 568 view: width is 280 and buttonsY is 504. The description then runs from 136 to
// 488, 352 tall. Each button is 135 wide: Request Reading spans 20 to 155 and Mediums spans 165 to
// 300, leaving a gap of 10.
void PackageViewController::viewDidLayoutSubviews() {
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width() - 40;
    const double buttonsY = bounds.height() - 64;
    readerPhoto->setFrame({20, 20, 80, 101});
    titleLabel->setFrame({112, 30, width - 92, 48});
    readerLabel->setFrame({112, 82, width - 92, 22});
    descriptionBox->setFrame({20, 136, width, buttonsY - 152});
    purchaseButton->setFrame({20, buttonsY, width / 2 - 5, 40});
    mediumsButton->setFrame({20 + width / 2 + 5, buttonsY, width / 2 - 5, 40});
}

void PackageViewController::viewWillAppear(bool) {
    // Takes up the store's order for this package if one is under way, so a screen opened again
    // shows that order's steps.
    lookOnAt(MorvaneStoreManager::defaultStore().orderUnderWay(package));
}

void PackageViewController::viewDidAppear(bool) {
    // Set only after the photo request was shown. The screen then returns to the second entry of
    // the stack: with [root, list, this] it pops back to the list.
    if (readingPhotoUploader) {
        auto navigation = navigationController();
        if (navigation && navigation->viewControllers().size() > 1) {
            navigation->popToViewController(*navigation->viewControllers()[1], true);
        }
    }
}

// An order under way goes on telling this screen, which shows its outcome when it comes back.
void PackageViewController::viewWillDisappear(bool) {
    stopAnimation();
}

void PackageViewController::purchaseAction() {
    // Hiding the button before the enquiry stops a second tap from starting another one. The
    // answer arrives in packageAvailabilityResponse.
    if (UserAccount::isUserLoggedIn()) {
        offerOrder(false);
        order = MorvaneStoreManager::defaultStore().checkAvailabilityForPackage(package, asOrderScreen());
        return;
    }
    keepAlert(MarketplaceScreens::showRegistrationRequired(
                  std::dynamic_pointer_cast<PackageViewController>(shared_from_this()),
                  "To be able to request a Reading you need to first login. If you do not have an account "
                  "register one now."),
              RegistrationRequired);
}

std::string PackageViewController::mediumTitle(const std::string& mediumID) const {
    // Falls back on the id: with no description for "7", the title is "Medium 7".
    return ReadingPackages::getInstance({}).mediumDescription(mediumID).value_or("Medium " + mediumID);
}

// Example: for formats {"1"} with title "Phone" and description "By call", the text is the intro
// line, then "\r\r - Phone. By call\r". An id with no title still gets its description and a line
// break.
void PackageViewController::mediumsAction() {
    auto& catalogue = ReadingPackages::getInstance({});
    std::string message =
        package.reader_name + " offers the following mediums for conducting this reading.\r";
    for (const std::string& id : package.formats) {
        if (auto title = catalogue.mediumTitle(id)) {
            message += "\r - " + *title;
        }
        if (auto description = catalogue.mediumDescription(id)) {
            message += ". " + *description;
        }
        message += "\r";
    }
    // The alert is given an empty delegate, so OK only closes it.
    auto alert =
        std::make_shared<ui::AlertView>("Reading Mediums", message, std::weak_ptr<ui::AlertViewDelegate>(),
                                        "", std::vector<std::string>{"OK"});
    alert->show();
    keepAlert(alert, MediumsInformation);
}

void PackageViewController::presentReadingMediumSelection() {
    // Cleared so that titles from an earlier choice don't linger. If two ids share a title, the
    // later id wins and the title is listed twice.
    mediumMatch.clear();
    std::vector<std::string> titles;
    for (const std::string& id : package.formats) {
        const std::string title = mediumTitle(id);
        mediumMatch[title] = id;
        titles.push_back(title);
    }
    auto alert = std::make_shared<ui::AlertView>(
        "Select a Medium", "Please choose which medium will be used to start the reading",
        std::dynamic_pointer_cast<PackageViewController>(shared_from_this()), "", titles);
    alert->show();
    keepAlert(alert, MediumChoice);
}

void PackageViewController::handleReaderPhotoTap() {
    auto profile = TarotReaders::getInstance({}).getReaderWithID(package.reader_id);
    // When the reader is not in the loaded readers list, the tap does nothing.
    if (!profile) {
        return;
    }
    performSegue(toPackageReaderView, profile);
}

void PackageViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    const std::string answer = alert.buttonTitleAtIndex(buttonIndex);
    // A "Cancel" answer is dropped for every alert, whatever its tag.
    if (answer == "Cancel") {
        return;
    }
    if (alert.tag() == MediumChoice) {
        // If the title is not in mediumMatch, operator[] inserts it and the order goes out with an
        // empty medium.
        placeOrder(mediumMatch[answer]);
        return;
    }
    // Every other tag, such as registration or the question prompt, is handled by the base class,
    // with the account-creation segue for a new account.
    answerOrderAlert(alert, answer, toAccountCreationFromPackage);
}

void PackageViewController::popUpReadingDialogueForQuestion() {
    // An existing reading is reused, and only its status and package fields are overwritten.
    if (!reading) {
        reading = std::make_shared<TarotReading>();
    }
    reading->status = ReadingStatus::Purchasing;
    reading->readerName = package.reader_name;
    reading->readerPhoto = package.reader_photo;
    reading->title = package.title;
    presentQuestionPopUp(reading);
}

void PackageViewController::questionWindowclosed() {
    // An order already submitted is not placed again when the pop-up closes a second time.
    if (purchasePending) {
        return;
    }
    if (package.formats.size() > 1) {
        presentReadingMediumSelection();
        return;
    }
    // With a single medium that medium is used, and with none the medium is empty.
    placeOrder(package.formats.empty() ? std::string() : *package.formats.begin());
}

void PackageViewController::questionWindowCancelled() {
    // Nothing was paid: the package can be ordered again.
    purchasePending = false;
    offerOrder(true);
}

void PackageViewController::offerOrder(bool offered) {
    purchaseButton->setHidden(!offered);
    purchaseButton->setEnabled(offered);
}

void PackageViewController::placeOrder(const std::string& medium) {
    // Set before submitting, so a close arriving while the submission is out is ignored.
    purchasePending = true;
    MorvaneStoreManager::defaultStore().purchaseReadingForPackage(order, reading ? reading->question : "",
                                                                  medium);
}

void PackageViewController::userLoginCredentialsChecked(bool valid) {
    stopAnimation();
    if (!valid) {
        showLoginDialog();
        return;
    }
    // Valid credentials start the purchase again from the login check.
    purchaseAction();
}

// A refusal (too few credits, the reader away) leaves the order button for another try.
void PackageViewController::packageAvailabilityResponse(bool available) {
    stopAnimation();
    // Available and on screen: the button stays hidden while the question alert shows. Available
    // but off screen: the button is offered again and no alert appears.
    offerOrder(!available || !isOnScreen());
    if (!available || !isOnScreen()) {
        return;
    }
    keepAlert(MarketplaceScreens::showYourQuestion(
                  std::dynamic_pointer_cast<PackageViewController>(shared_from_this())),
              YourQuestion);
}

void PackageViewController::readingAssignmentStateChanged(ReadingAssignmentState state) {
    switch (state) {
    case ReadingAssignmentState::Idle:
        // The enquiry or the submission ended without a reading (given up, refused): the order
        // can be tried again. An available package hides the button again for its question.
        purchasePending = false;
        stopAnimation();
        offerOrder(true);
        break;
    case ReadingAssignmentState::Submitted:
        // The button stays hidden, since a submitted order is not offered again.
        purchasePending = false;
        stopAnimation();
        break;
    default:
        // Whichever screen placed it, an order under way is not offered again beneath its overlay.
        offerOrder(false);
        showOrderStepUnderWay(state, "Preparing Your Reading");
        break;
    }
}

bool PackageViewController::actionRequiredForReading(const std::shared_ptr<TarotReading>& assigned) {
    // The reading is kept even when the screen is off screen or the reading is null. Returns true
    // only when this screen opened the spread page or the photo request.
    reading = assigned;
    if (!assigned || !isOnScreen()) {
        return false;
    }
    if (assigned->status == ReadingStatus::NewSpreadRequested) {
        performSegue(toReadingWebView, assigned);
        return true;
    }
    if (assigned->status == ReadingStatus::MediaRequired) {
        promptClientForReadingMedia();
        return true;
    }
    return false;
}

// The photo screen comes on its own, with Cancel: the photo can also be sent later from the reading.
void PackageViewController::promptClientForReadingMedia() {
    // Kept so that viewDidAppear leaves for the list when the photo screen is closed.
    readingPhotoUploader = ReadingPhotoViewController::presentOnItsOwn(*this, reading);
}

void PackageViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // contentOf gets past a wrapping navigation controller. The spread page gets the reading,
    // whatever the sender.
    if (auto page = std::dynamic_pointer_cast<TarotReadingWebViewController>(
            MarketplaceScreens::contentOf(segue.destinationViewController()))) {
        page->setReading(reading);
        return;
    }
    // The exact type is checked first so that any_cast cannot throw.
    if (sender.type() == typeid(std::shared_ptr<TarotReader>)) {
        MarketplaceScreens::handOnReader(segue.destinationViewController(),
                                         std::any_cast<std::shared_ptr<TarotReader>>(sender));
    }
}
