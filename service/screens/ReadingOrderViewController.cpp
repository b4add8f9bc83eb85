/*
 * Holds the order flow that both ordering screens share. answerOrderAlert routes each alert's
 * answer by its tag: the login dialog leads to checkTypedCredentials and then to the subclass's
 * userLoginCredentialsChecked. The question alert leads to popUpReadingDialogueForQuestion, then
 * presentQuestionPopUp, whose notifications end in questionWindowclosed or
 * questionWindowCancelled. The store and notification callbacks hold weak pointers, so a screen
 * released before an answer arrives is neither kept alive nor called. startAnimation and
 * stopAnimation manage the one progress overlay in HUD.
 */
#include "service/screens/ReadingOrderViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "service/DeviceRegistration.h"
#include "service/screens/MarketplaceScreens.h"
#include "shop/MorvaneStoreManager.h"
#include "shop/ReadingOrder.h"

// A null order shows nothing. The screen that placed the order already receives its reports, so
// only other screens are added as onlookers. The current state is then shown at once instead of
// waiting for the next change.
void ReadingOrderViewController::lookOnAt(const std::shared_ptr<ReadingOrder>& underWay) {
    if (!underWay) {
        return;
    }
    if (!underWay->isPlacedBy(*this)) {
        underWay->addOnlooker(asOrderScreen());
    }
    readingAssignmentStateChanged(underWay->state());
}

void ReadingOrderViewController::startAnimation(const std::string& label) {
    // The previous overlay is removed first, so overlays never stack when the step changes.
    stopAnimation();
    HUD = ui::ProgressOverlay::showWaitingOn(*view(), label, "Please wait");
}

void ReadingOrderViewController::stopAnimation() {
    ui::ProgressOverlay::hideAndForget(HUD);
}

void ReadingOrderViewController::showOrderStepUnderWay(ReadingAssignmentState state,
                                                       const std::string& submittingLabel) {
    switch (state) {
    case ReadingAssignmentState::WaitingToRetry:
        startAnimation("Server busy. Please wait...");
        break;
    case ReadingAssignmentState::Enquiring:
        startAnimation("Checking Reader Availability");
        break;
    case ReadingAssignmentState::Submitting:
        startAnimation(submittingLabel);
        break;
    default:
        break;
    }
}

void ReadingOrderViewController::keepAlert(std::shared_ptr<ui::AlertView> alert, int tag) {
    // The tag is set before the alert is kept, so answerOrderAlert can route its answer. Keeping
    // it in currentAlert replaces any earlier alert.
    alert->setTag(tag);
    currentAlert = std::move(alert);
}

void ReadingOrderViewController::showLoginDialog() {
    keepAlert(MarketplaceScreens::showLoginDialog(
                  std::static_pointer_cast<ReadingOrderViewController>(shared_from_this())),
              LoginDialog);
}

void ReadingOrderViewController::answerOrderAlert(const ui::AlertView& alert, const std::string& answer,
                                                  const std::string& accountCreationSegue) {
    switch (alert.tag()) {
    case RegistrationRequired:
        // Any answer other than "Login" follows the account-creation segue.
        // SpreadReaderProfileViewController handles "Cancel" before calling here.
        if (answer == "Login") {
            showLoginDialog();
        } else {
            performSegue(accountCreationSegue);
        }
        break;
    case LoginDialog:
        checkTypedCredentials(alert);
        break;
    case YourQuestion:
        popUpReadingDialogueForQuestion();
        break;
    default:
        break;
    }
}

void ReadingOrderViewController::checkTypedCredentials(const ui::AlertView& loginDialog) {
    // When storeTypedCredentials returns false, no overlay is shown and no request is made.
    if (!MarketplaceScreens::storeTypedCredentials(loginDialog)) {
        return;
    }
    startAnimation("Checking login credentials");
    std::weak_ptr<ReadingOrderViewController> weak =
        std::static_pointer_cast<ReadingOrderViewController>(shared_from_this());
    // A weak pointer lets the reply find the screen only if it still exists.
    MorvaneStoreManager::defaultStore().loginUserUpdateCreditBalance([weak](LoginCheck check) {
        const auto screen = weak.lock();
        if (!screen) {
            return;
        }
        // An unreachable or dropped check ends only the overlay. The subclass is not called, so
        // the user can start the order again.
        if (check == LoginCheck::Unreachable || check == LoginCheck::Dropped) {
            screen->stopAnimation();
            return;
        }
        // A login as an order's first step: the device's reading notifications follow the user too.
        if (check == LoginCheck::Accepted) {
            DeviceRegistration::registerWithService();
        }
        // Every other result reaches the subclass as accepted or not.
        screen->userLoginCredentialsChecked(check == LoginCheck::Accepted);
    });
}

void ReadingOrderViewController::presentQuestionPopUp(const std::shared_ptr<TarotReading>& reading) {
    const auto popUp = MarketplaceScreens::presentQuestionPopUp(*this, reading);
    std::weak_ptr<ReadingOrderViewController> weak =
        std::static_pointer_cast<ReadingOrderViewController>(shared_from_this());
    auto& centre = foundation::NotificationCenter::defaultCenter();
    // answered(cancelled) builds a handler bound to one flag, so the same code serves both the
    // close and the cancel notification.
    const auto answered = [weak](bool cancelled) {
        return [weak, cancelled](const foundation::Notification&) {
            if (auto screen = weak.lock()) {
                screen->questionPopUpAnswered(cancelled);
            }
        };
    };
    popUpClosed =
        centre.addObserver(ReadingPopUpViewController::closedNotification, answered(false), popUp.get());
    popUpCancelled =
        centre.addObserver(ReadingPopUpViewController::cancelledNotification, answered(true), popUp.get());
}

// The pop-up answers once; its tokens go before the answer is acted on, so a pop-up presented for
// the next order is heard afresh.
void ReadingOrderViewController::questionPopUpAnswered(bool cancelled) {
    popUpClosed.reset();
    popUpCancelled.reset();
    if (cancelled) {
        questionWindowCancelled();
        return;
    }
    questionWindowclosed();
}
