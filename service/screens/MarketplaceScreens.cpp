/*
 * Gathers the helpers the marketplace screens share: device idiom, waiting and notice overlays,
 * the login, registration and question alerts, storing typed credentials, the question pop-up of
 * an order, and handing a reader to a segue's destination. Nothing is kept between calls; each
 * alert and overlay is returned so the caller can hold it, and the login dialog and
 * storeTypedCredentials agree on which text field holds what.
 */
#include "service/screens/MarketplaceScreens.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "readings/screens/ReadingsStoryboard.h"
#include "service/UserAccount.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/ReaderReceiver.h"

bool MarketplaceScreens::isPad() {
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;
}

std::shared_ptr<ui::ProgressOverlay> MarketplaceScreens::showReadersWait(ui::View& view,
                                                                         const TarotReaders& directory) {
    // Example: empty list and a pending load give the overlay; any listed reader, or no load under
    // way, gives null, which callers must accept.
    if (!directory.availableReaders.empty() || !directory.isLoading()) {
        return nullptr;
    }
    return ui::ProgressOverlay::showWaitingOn(view, "Updating Tarot Readers", "Please wait");
}

std::shared_ptr<ui::ProgressOverlay> MarketplaceScreens::showNotice(ui::View& view, const std::string& label,
                                                                    const std::string& detail,
                                                                    double seconds) {
    // Shown animated, then hidden after `seconds` with animation.
    auto overlay = ui::ProgressOverlay::showOn(view, true);
    overlay->setMode(ui::ProgressOverlayMode::Text);
    overlay->setLabelText(label);
    overlay->setDetailsLabelText(detail);
    overlay->hide(true, seconds);
    return overlay;
}

std::shared_ptr<ui::AlertView>
MarketplaceScreens::showLoginDialog(std::weak_ptr<ui::AlertViewDelegate> delegate) {
    auto dialog = std::make_shared<ui::AlertView>("Login", "Enter Email and Password:", std::move(delegate),
                                                  "Cancel", std::vector<std::string>{"Login"});
    dialog->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
    // In the login-and-password style, field 0 is the e-mail and field 1 the password, the order
    // storeTypedCredentials reads.
    const auto emailField = dialog->textFieldAtIndex(0);
    emailField->traits().keyboardType = ui::KeyboardType::EmailAddress;
    // A stored e-mail is filled in; without one, a placeholder shows instead.
    const std::string email = UserAccount::getMorvaneUserAccountEmailAddr().value_or("");
    if (email.empty()) {
        emailField->setPlaceholder("Email Address / Username");
    } else {
        emailField->setText(email);
    }
    dialog->show();
    return dialog;
}

std::shared_ptr<ui::AlertView>
MarketplaceScreens::showRegistrationRequired(std::weak_ptr<ui::AlertViewDelegate> delegate,
                                             const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>("Registration Required", message, std::move(delegate),
                                                 "Cancel", std::vector<std::string>{"Login", "Register"});
    alert->show();
    return alert;
}

std::shared_ptr<ui::AlertView>
MarketplaceScreens::showYourQuestion(std::weak_ptr<ui::AlertViewDelegate> delegate) {
    auto alert = std::make_shared<ui::AlertView>(
        "Your Question",
        "Our readings are conducted as conversations so please use this opportunity to start the "
        "conversation with any questions you may have",
        std::move(delegate), "", std::vector<std::string>{"OK"});
    alert->show();
    return alert;
}

bool MarketplaceScreens::storeTypedCredentials(const ui::AlertView& loginDialog) {
    // Same field order as the login dialog; if either field is empty, nothing is stored.
    const std::string email = loginDialog.textFieldAtIndex(0)->text();
    const std::string password = loginDialog.textFieldAtIndex(1)->text();
    if (email.empty() || password.empty()) {
        return false;
    }
    UserAccount::setMorvaneUserAccountCredentials(email, password);
    return true;
}

std::shared_ptr<ReadingPopUpViewController>
MarketplaceScreens::presentQuestionPopUp(ui::ViewController& presenter,
                                         const std::shared_ptr<TarotReading>& reading) {
    auto popUp = ReadingsStoryboard::instantiateReadingPopUp();
    popUp->setReading(reading);
    auto navigation = std::make_shared<ui::NavigationController>(popUp);
    navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    navigation->setModalPresentationStyle(isPad() ? ui::ModalPresentationStyle::FormSheet
                                                  : ui::ModalPresentationStyle::OverFullScreen);
    // Presented without animation.
    presenter.presentViewController(navigation, false);
    return popUp;
}

std::shared_ptr<ui::ViewController>
MarketplaceScreens::contentOf(const std::shared_ptr<ui::ViewController>& destination) {
    // A navigation controller with no screens gives null, which handOnReader then logs as a missed
    // hand-off.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(destination)) {
        return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front();
    }
    return destination;
}

void MarketplaceScreens::handOnReader(const std::shared_ptr<ui::ViewController>& destination,
                                      const std::shared_ptr<TarotReader>& reader) {
    // Works whether the destination is the screen itself or a navigation controller around it.
    const auto receiver = std::dynamic_pointer_cast<ReaderReceiver>(contentOf(destination));
    if (!receiver) {
        foundation::Log::message(missedHandOff);
        return;
    }
    receiver->setProfile(reader);
}
