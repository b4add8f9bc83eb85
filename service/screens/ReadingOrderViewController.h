#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"
#include "shop/MorvaneReadingObserver.h"

#include <memory>
#include <optional>
#include <string>

// What the two screens that order a reading from one reader (a package, or a drawn spread from a
// reader's profile) share: following the store manager's order news, an overlay for each step of
// the order, the alert on screen, the login dialog's answer and the question pop-up's close or
// cancel. Main thread only.
class ReadingOrderViewController : public ui::ViewController,
                                   public ui::AlertViewDelegate,
                                   public MorvaneReadingObserver {
  public:
    // The tags of the alerts both screens show; a screen's own alerts are tagged from FirstOwnAlert on.
    enum OrderAlert { RegistrationRequired = 1, LoginDialog, YourQuestion, FirstOwnAlert };

    std::shared_ptr<ui::ProgressOverlay> HUD;

    // Opens the reading pop-up for the client's question.
    virtual void popUpReadingDialogueForQuestion() = 0;
    // The client finished the question pop-up, or left it without asking.
    virtual void questionWindowclosed() = 0;
    virtual void questionWindowCancelled() = 0;
    // The service checked what this screen's login dialog stored. When it could not be reached
    // (as an alert says), the step's overlay ends instead and the order can be tried again.
    virtual void userLoginCredentialsChecked(bool valid) = 0;

  protected:
    // Makes this screen the one the store manager tells of the order.
    void followOrder();
    // Stops following, unless another screen has taken over since.
    void stopFollowingOrder();
    // Shows the step `label` with "Please wait" in place of the step shown before.
    void startAnimation(const std::string& label);
    void stopAnimation();
    // Shows the overlay of an order step under way (waiting to retry, enquiring, submitting, the
    // last named by `submittingLabel`); any other state leaves the screen as it is.
    void showOrderStepUnderWay(long state, const std::string& submittingLabel);
    // Keeps the alert shown last, tagged so its answer can be told apart.
    void keepAlert(std::shared_ptr<ui::AlertView> alert, int tag);
    void showLoginDialog();
    // Answers an alert tagged with an OrderAlert: the registration alert's "Login" opens the login
    // dialog and its other button `accountCreationSegue`, the login dialog has its fields checked,
    // and the question alert opens the reading pop-up.
    void answerOrderAlert(const ui::AlertView& alert, const std::string& answer,
                          const std::string& accountCreationSegue);
    // From the first call on, hears when the question pop-up closes or is cancelled.
    void observeQuestionPopUp();

  private:
    // Has the service check what the login dialog holds, when both fields are filled.
    void checkTypedCredentials(const ui::AlertView& loginDialog);

    std::shared_ptr<ui::AlertView> currentAlert;
    std::optional<foundation::ObserverToken> popUpClosed;
    std::optional<foundation::ObserverToken> popUpCancelled;
};
