/*
 * Shows a reader's profile opened for one of the user's drawn spreads, with a request row that
 * orders a reading of that spread from this reader. viewDidLoad builds the static table: the
 * request row, the facts from ReaderProfileSections and, on a phone, an about section.
 * viewWillAppear claims the store manager's observer slot and shows any order already under way.
 * Order reports arrive through readingAssignmentStateChanged and showOrderDisplay, which set the
 * request row's text. That text also serves as state: requestRowSelected,
 * displayPriceUpdatedForUserSpread and readingAssignmentStateChanged read it back. An order passes
 * through the base class's alert flow and is placed in questionWindowclosed.
 */
#include "service/screens/SpreadReaderProfileViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "readings/TarotReading.h"
#include "service/AccountAlerts.h"
#include "service/UserAccount.h"
#include "service/marketplace/TarotReader.h"
#include "service/screens/MarketplaceScreens.h"
#include "shop/MorvaneStoreManager.h"
#include "shop/ReadingOrder.h"
#include "spreads/UserSpread.h"

namespace {

// Tags start at 1. A cell with any other tag falls to the default case of onSelect and does
// nothing.
enum ProfileRow { RequestRow = 1, IntroductionRow, TestimonialsRow };

} // namespace

unsigned SpreadReaderProfileViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void SpreadReaderProfileViewController::setUserSpread(std::shared_ptr<UserSpread> spread) {
    userSpread = std::move(spread);
    // A reader handed on by setProfile is kept; otherwise the spread's reader is used.
    if (!profile && userSpread) {
        profile = userSpread->reader;
    }
}

void SpreadReaderProfileViewController::viewDidLoad() {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    // Without a reader no table is built, so the label outlets stay null and every display method
    // returns early.
    if (!profile) {
        return;
    }
    // The price may be missing. Until displayPriceUpdatedForUserSpread fills it in, the idle
    // request row reads "Checking Price...".
    guidePrice = MorvaneStoreManager::defaultStore().getDisplayPriceForSpread(userSpread);
    setTitle(profile->name);
    tableView = ui::StaticTable::addGroupedTable(table, *view(), "spreadReaderTable");
    tableView->setTableHeaderView(outlets.makeHeader(*profile, view()->bounds().width()));

    // The request row starts with no text; showCurrentOrderDisplay fills it in.
    requestReadingCell = ui::StaticTable::actionCell("", RequestRow, ui::TableViewCellAccessoryType::None);
    requestButtonLabel = requestReadingCell->textLabel();
    ui::StaticTableSection order{"Reading", {requestReadingCell}, {}};
    ui::StaticTableSection about{"About " + profile->name, {}, {}};
    // On an iPad the introduction and testimonials come from the segue in viewDidAppear. The about
    // section then has no rows and is left out.
    if (!MarketplaceScreens::isPad()) {
        introCell = ui::StaticTable::actionCell("Introduction", IntroductionRow,
                                                ui::TableViewCellAccessoryType::DisclosureIndicator);
        about.rows = {introCell,
                      ui::StaticTable::actionCell("Testimonials", TestimonialsRow,
                                                  ui::TableViewCellAccessoryType::DisclosureIndicator)};
    }
    // Section order: the request row, then the facts, then the optional about section.
    table->sections = {std::move(order), outlets.makeFacts(*profile)};
    if (!about.rows.empty()) {
        table->sections.push_back(std::move(about));
    }
    std::weak_ptr<SpreadReaderProfileViewController> weak =
        std::static_pointer_cast<SpreadReaderProfileViewController>(shared_from_this());
    // The handler holds the screen weakly so the table does not keep it alive.
    table->onSelect = [weak](ui::TableViewCell& cell) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        switch (cell.tag()) {
        case RequestRow:
            self->requestRowSelected();
            break;
        case IntroductionRow:
            self->performSegue(toSpreadReaderIntro);
            break;
        case TestimonialsRow:
            self->performSegue(toClientTestimonials);
            break;
        default:
            break;
        }
    };
    showCurrentOrderDisplay();
    foundation::Analytics::shared().screen("Spread Reader View : " + profile->name);
}

bool SpreadReaderProfileViewController::isReaderAlreadyAssignToSpread() const {
    if (!userSpread || !profile) {
        return false;
    }
    for (const auto& assigned : userSpread->knownReadings()) {
        // A known reading of the spread from this reader means it is already assigned.
        if (assigned && assigned->reader == profile->readerID) {
            return true;
        }
    }
    return false;
}

void SpreadReaderProfileViewController::showCurrentOrderDisplay() {
    // Any status other than 3 shows the reader as unavailable before any order is looked at.
    if (!profile || profile->status != 3) {
        showReaderUnavailable();
        return;
    }
    // This screen's order, or one placed for the same spread from any screen that shows it.
    const auto current = order && order->isUnderWay()
                             ? order
                             : MorvaneStoreManager::defaultStore().orderOf(userSpread, profile->readerID);
    if (current) {
        showOrderDisplay(current->state());
        return;
    }
    // With no order under way, a reading already known for the spread shows as Submitted;
    // otherwise the row is Idle.
    showOrderDisplay(isReaderAlreadyAssignToSpread() ? ReadingAssignmentState::Submitted
                                                     : ReadingAssignmentState::Idle);
}

// The profile shows the spread's guide price, which the store manager tells the one screen in
// its slot.
void SpreadReaderProfileViewController::viewWillAppear(bool) {
    MorvaneStoreManager::defaultStore().readingObserver = asOrderScreen();
    if (profile) {
        // lookOnAt does nothing for a null order and otherwise shows that order's state at once.
        lookOnAt(MorvaneStoreManager::defaultStore().orderOf(userSpread, profile->readerID));
    }
}

void SpreadReaderProfileViewController::viewDidAppear(bool) {
    // Without a split view beside the profile (opened from a reading of the account's readings) the
    // page would take the profile's place.
    if (MarketplaceScreens::isPad() && profile && splitViewController()) {
        performSegue(toIntroWithTestimonials);
    }
}

void SpreadReaderProfileViewController::viewWillDisappear(bool) {
    auto& store = MorvaneStoreManager::defaultStore();
    // The slot is cleared only while it still holds this screen, so a screen that took it since
    // keeps it.
    if (store.readingObserver.lock().get() == this) {
        store.readingObserver.reset();
    }
    stopAnimation();
}

void SpreadReaderProfileViewController::showReaderUnavailable() {
    // Both labels exist only after viewDidLoad built the table with a reader.
    if (!requestButtonLabel || !outlets.statusLabel) {
        return;
    }
    outlets.statusLabel->setText("Unavailable");
    requestButtonLabel->setText("Unavailable");
    stopAnimation();
    tableView->reloadData();
}

void SpreadReaderProfileViewController::showOrderDisplay(ReadingAssignmentState state) {
    if (!requestButtonLabel || !outlets.statusLabel) {
        return;
    }
    switch (state) {
    case ReadingAssignmentState::Idle:
        outlets.statusLabel->setText("Available");
        // An idle row shows the price, or the placeholder until a price is known.
        requestButtonLabel->setText(guidePrice.value_or("Checking Price..."));
        stopAnimation();
        break;
    case ReadingAssignmentState::Submitted:
        stopAnimation();
        outlets.statusLabel->setText("Reading Assigned");
        requestButtonLabel->setText("Reading Assigned");
        break;
    default:
        // Order steps still under way show their overlay. The labels keep their last text.
        showOrderStepUnderWay(state, "Assigning Spread to Reader");
        break;
    }
    tableView->reloadData();
}

void SpreadReaderProfileViewController::requestRowSelected() {
    const std::string shown = requestButtonLabel ? requestButtonLabel->text() : std::string();
    // The row does nothing while it reads "Unavailable" or "Reading Assigned", or when no spread
    // is set.
    if (!userSpread || shown == "Unavailable" || shown == "Reading Assigned") {
        return;
    }
    // A spread with webid 1 gets the demonstration alert instead of an order.
    if (userSpread->webid == 1) {
        AccountAlerts::popUpAlertMessage(
            "Demo Spread", "This spread is a demonstration spread for information purposes only.");
        return;
    }
    auto self = std::static_pointer_cast<SpreadReaderProfileViewController>(shared_from_this());
    // A logged-in user is asked for a question. Anyone else first gets the registration alert,
    // tagged so answerOrderAlert can route its buttons.
    if (UserAccount::isUserLoggedIn()) {
        keepAlert(MarketplaceScreens::showYourQuestion(self), YourQuestion);
        return;
    }
    keepAlert(MarketplaceScreens::showRegistrationRequired(
                  self,
                  "To be able to request a Tarot Reading you need to first login. If you do not have an "
                  "account register one now."),
              RegistrationRequired);
}

void SpreadReaderProfileViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert,
                                                                      long buttonIndex) {
    const std::string answer = alert.buttonTitleAtIndex(buttonIndex);
    // "Cancel" on any of this screen's alerts puts the request row back to Idle.
    if (answer == "Cancel") {
        showOrderDisplay(ReadingAssignmentState::Idle);
        return;
    }
    answerOrderAlert(alert, answer, toAccountCreationFromSpread);
}

void SpreadReaderProfileViewController::popUpReadingDialogueForQuestion() {
    // The reading survives repeated attempts. Its question starts as the saved question, or else
    // the spread's own question.
    if (!reading) {
        reading = std::make_shared<TarotReading>();
        reading->question = UserDefaults::getSavedReadingQuestion().value_or(userSpread ? userSpread->question
                                                                                        : std::string());
    }
    reading->status = ReadingStatus::Purchasing;
    // The reader's name and picture go with the reading into the pop-up.
    reading->readerName = profile->name;
    reading->readerPhoto = profile->picture;
    presentQuestionPopUp(reading);
}

void SpreadReaderProfileViewController::questionWindowclosed() {
    if (!profile || !userSpread) {
        return;
    }
    // The new order is kept in `order`. Its reports come back to this screen through
    // asOrderScreen.
    order = MorvaneStoreManager::defaultStore().purchaseReadingForSpread(
        userSpread, profile->readerID, reading ? reading->question : std::string(), asOrderScreen());
}

void SpreadReaderProfileViewController::questionWindowCancelled() {
    showOrderDisplay(ReadingAssignmentState::Idle);
}

void SpreadReaderProfileViewController::userLoginCredentialsChecked(bool valid) {
    // A rejected login reopens the login dialog; an accepted one goes straight to the question
    // alert.
    stopAnimation();
    if (valid) {
        keepAlert(MarketplaceScreens::showYourQuestion(
                      std::static_pointer_cast<SpreadReaderProfileViewController>(shared_from_this())),
                  YourQuestion);
        return;
    }
    showLoginDialog();
}

void SpreadReaderProfileViewController::displayPriceUpdatedForUserSpread(
    const std::shared_ptr<UserSpread>& spread) {
    // Price updates for other spreads are ignored.
    if (spread != userSpread) {
        return;
    }
    guidePrice = MorvaneStoreManager::defaultStore().getDisplayPriceForSpread(userSpread);
    // The row is redrawn only while it still shows the price placeholder, so an assigned,
    // unavailable or in-progress row is not overwritten.
    if (requestButtonLabel && requestButtonLabel->text() == "Checking Price...") {
        showCurrentOrderDisplay();
    }
}

void SpreadReaderProfileViewController::readerStateChanged(long state) {
    if (profile) {
        // The new state is stored so a later showCurrentOrderDisplay compares it with 3.
        profile->status = static_cast<unsigned>(state);
    }
    // Only states 7 and 9 change the display here; other states are just stored.
    if (state == 7 || state == 9) {
        showReaderUnavailable();
    }
}

void SpreadReaderProfileViewController::readingAssignmentStateChanged(ReadingAssignmentState state) {
    // A refused enquiry has already shown the reader as unavailable.
    if (state == ReadingAssignmentState::Idle && requestButtonLabel &&
        requestButtonLabel->text() == "Unavailable") {
        stopAnimation();
        return;
    }
    showOrderDisplay(state);
}

void SpreadReaderProfileViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&) {
    const auto& destination = segue.destinationViewController();
    // The account-creation screen is handed neither the reader nor the spread.
    if (segue.identifier() == toAccountCreationFromSpread) {
        return;
    }
    // Every other destination gets the reader, and also the spread when its content accepts one.
    MarketplaceScreens::handOnReader(destination, profile);
    if (auto receiver =
            std::dynamic_pointer_cast<UserSpreadReceiver>(MarketplaceScreens::contentOf(destination))) {
        receiver->setUserSpread(userSpread);
    }
}
