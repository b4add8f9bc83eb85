#include "service/screens/ReadingOrderViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "readings/ReadingPopUpViewController.h"
#include "service/screens/MarketplaceScreens.h"
#include "shop/MorvaneStoreManager.h"

void ReadingOrderViewController::followOrder() {
    MorvaneStoreManager::defaultStore().readingObserver =
        std::static_pointer_cast<ReadingOrderViewController>(shared_from_this());
}

void ReadingOrderViewController::stopFollowingOrder() {
    auto& store = MorvaneStoreManager::defaultStore();
    if (store.readingObserver.lock().get() == this) {
        store.readingObserver.reset();
    }
}

void ReadingOrderViewController::startAnimation(const std::string& label) {
    stopAnimation();
    HUD = MarketplaceScreens::showLoading(*view(), label);
}

void ReadingOrderViewController::stopAnimation() {
    ui::ProgressOverlay::hideAndForget(HUD);
}

void ReadingOrderViewController::showOrderStepUnderWay(long state, const std::string& submittingLabel) {
    switch (state) {
    case ReadingAssignmentWaitingToRetry:
        startAnimation("Server busy. Please wait...");
        break;
    case ReadingAssignmentEnquiring:
        startAnimation("Checking Reader Availability");
        break;
    case ReadingAssignmentSubmitting:
        startAnimation(submittingLabel);
        break;
    default:
        break;
    }
}

void ReadingOrderViewController::keepAlert(std::shared_ptr<ui::AlertView> alert, int tag) {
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
    if (!MarketplaceScreens::storeTypedCredentials(loginDialog)) {
        return;
    }
    startAnimation("Checking login credentials");
    std::weak_ptr<ReadingOrderViewController> weak =
        std::static_pointer_cast<ReadingOrderViewController>(shared_from_this());
    MorvaneStoreManager::defaultStore().loginUserUpdateCreditBalance([weak](LoginCheck check) {
        const auto screen = weak.lock();
        if (!screen) {
            return;
        }
        if (check == LoginCheck::Unreachable) {
            screen->stopAnimation();
            return;
        }
        screen->userLoginCredentialsChecked(check == LoginCheck::Accepted);
    });
}

void ReadingOrderViewController::observeQuestionPopUp() {
    if (popUpClosed) {
        return;
    }
    std::weak_ptr<ReadingOrderViewController> weak =
        std::static_pointer_cast<ReadingOrderViewController>(shared_from_this());
    auto& centre = foundation::NotificationCenter::defaultCenter();
    popUpClosed = centre.addObserver(ReadingPopUpViewController::closedNotification,
                                     [weak](const foundation::Notification&) {
                                         if (auto screen = weak.lock()) {
                                             screen->questionWindowclosed();
                                         }
                                     });
    popUpCancelled = centre.addObserver(ReadingPopUpViewController::cancelledNotification,
                                        [weak](const foundation::Notification&) {
                                            if (auto screen = weak.lock()) {
                                                screen->questionWindowCancelled();
                                            }
                                        });
}
