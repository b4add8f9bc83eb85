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

class ReadingOrder;
class TarotReading;

// What the two screens that order a reading from one reader (a package, or a drawn spread from a
// reader's profile) share: the order this screen placed, which reports to it alone, an overlay for
// each step of the order, the alert on screen, the login dialog's answer and the close or cancel
// of the question pop-up this screen presented. Main thread only.
class ReadingOrderViewController : public ui::ViewController,
                                   public ui::AlertViewDelegate,
                                   public MorvaneReadingObserver {
  public:
    // The tags of the alerts both screens show; a screen's own alerts are tagged from FirstOwnAlert on.
    enum OrderAlert { RegistrationRequired = 1, LoginDialog, YourQuestion, FirstOwnAlert };

    std::shared_ptr<ui::ProgressOverlay> HUD;
    // The order this screen placed last; its reports come here and nowhere else.
    std::shared_ptr<ReadingOrder> order;

    // Opens the reading pop-up for the client's question.
    virtual void popUpReadingDialogueForQuestion() = 0;
    // The client finished the question pop-up this screen presented, or left it without asking.
    virtual void questionWindowclosed() = 0;
    virtual void questionWindowCancelled() = 0;
    // The service checked what this screen's login dialog stored. When it could not be reached
    // (as an alert says), the step's overlay ends instead and the order can be tried again.
    virtual void userLoginCredentialsChecked(bool valid) = 0;

  protected:
    std::weak_ptr<MorvaneReadingObserver> asOrderScreen() {
        return std::static_pointer_cast<ReadingOrderViewController>(shared_from_this());
    }
    // The order's answers that ask the user something (the question, the photo) wait for a screen
    // the user can see: a screen left before its answer came puts up nothing over another.
    bool isOnScreen() { return isViewLoaded() && view()->window(); }
    // Shows the step of an order under way of what this screen shows. When another screen placed it
    // (this one opened later on the same thing), its state is heard from now on, but its answers
    // stay with the screen that placed it.
    void lookOnAt(const std::shared_ptr<ReadingOrder>& underWay);
    // Shows the step `label` with "Please wait" in place of the step shown before.
    void startAnimation(const std::string& label);
    void stopAnimation();
    // Shows the overlay of an order step under way (waiting to retry, enquiring, submitting, the
    // last named by `submittingLabel`); any other state leaves the screen as it is.
    void showOrderStepUnderWay(ReadingAssignmentState state, const std::string& submittingLabel);
    // Keeps the alert shown last, tagged so its answer can be told apart.
    void keepAlert(std::shared_ptr<ui::AlertView> alert, int tag);
    void showLoginDialog();
    // Answers an alert tagged with an OrderAlert: the registration alert's "Login" opens the login
    // dialog and its other button `accountCreationSegue`, the login dialog has its fields checked,
    // and the question alert opens the reading pop-up.
    void answerOrderAlert(const ui::AlertView& alert, const std::string& answer,
                          const std::string& accountCreationSegue);
    // Presents the question pop-up for `reading` and hears its close or cancel, that pop-up's only.
    void presentQuestionPopUp(const std::shared_ptr<TarotReading>& reading);

  private:
    // Has the service check what the login dialog holds, when both fields are filled.
    void checkTypedCredentials(const ui::AlertView& loginDialog);
    void questionPopUpAnswered(bool cancelled);

    std::shared_ptr<ui::AlertView> currentAlert;
    std::optional<foundation::ObserverToken> popUpClosed;
    std::optional<foundation::ObserverToken> popUpCancelled;
};
