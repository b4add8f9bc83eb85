/*
 * Drives the account screens through the ServiceTest fixture. Each test builds the account home
 * inside a navigation controller and acts on it by tapping labels and answering alerts through
 * driver. It lets queued work finish with runUntilIdle, then checks the table's text, the values
 * UserAccount holds and the requests service recorded. Several tests hold a reply back while a
 * logout, login or registration happens, to show that a late answer leaves the newer account state
 * alone. Assertions about a reply only hold after runUntilIdle or driver->advance has let it land.
 */
#include "app/UserDefaults.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "readings/TarotReadings.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "service/screens/AccountStoryboard.h"
#include "service/screens/UserAccountCreationViewController.h"
#include "service/screens/UserAccountDefaultScreenViewController.h"
#include "service/screens/UserPasswordRecoveryViewController.h"
#include "shop/MorvaneStoreManager.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture whose helpers turn the account home's table, login dialog and registration form into
// short steps, so each test reads as a sequence of user actions.
class AccountScreensTest : public ServiceTest {
  protected:
    // prepare is handed to show; tests put a login there so the home appears already signed in,
    // and the appearance-time credit refresh then has an account to ask about.
    void showAccountHome(const std::function<void()>& prepare = {}) {
        // Every screen other than the account home is built here as a plain view controller that
        // carries only the title the storyboard asks for.
        home = AccountStoryboard::instantiateAccountHome([](const std::string& title) {
            auto screen = std::make_shared<ui::ViewController>();
            screen->setTitle(title);
            return screen;
        });
        navigation = std::make_shared<ui::NavigationController>(home);
        show(navigation, ui::DeviceKind::IPhone5, prepare);
        // Lets work started on appearance, such as the credit refresh, finish before the caller
        // looks at anything.
        runUntilIdle();
    }
    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }
    // Each section as "header: title=value, ...".
    std::vector<std::string> sections() const {
        std::vector<std::string> described;
        auto& table = *home->tableView;
        for (std::size_t section = 0; section < table.numberOfSections(); ++section) {
            // The header always gets its colon, even for a section with no rows.
            std::string text = table.dataSource()->titleForHeaderInSection(table, section) + ":";
            for (std::size_t row = 0; row < table.numberOfRowsInSection(section); ++row) {
                const auto cell = table.cellForRowAtIndexPath({section, row});
                text += " " + cell->textLabel()->text();
                // A detail is added only when the label exists and has text. Rows like "Create
                // Account" therefore stay bare, while "Credits:" with detail "5000" becomes
                // "Credits:=5000".
                if (cell->detailTextLabel() && !cell->detailTextLabel()->text().empty()) {
                    text += "=" + cell->detailTextLabel()->text();
                }
            }
            described.push_back(text);
        }
        return described;
    }
    // Opens the registration form from the account home, filled in with a new client's details.
    std::shared_ptr<UserAccountCreationViewController> openFilledRegistration(const std::string& password) {
        // EXPECT rather than ASSERT because ASSERT returns from the enclosing function, which
        // gtest only allows in functions returning void.
        EXPECT_TRUE(driver->tap("Create Account")) << driver->lastError();
        runUntilIdle();
        // Null when the tap did not push the registration form; every caller asserts on the result
        // before using it.
        auto form = std::dynamic_pointer_cast<UserAccountCreationViewController>(top());
        if (form) {
            form->firstnameTextField->setText("Mira");
            form->lastnameTextField->setText("Holt");
            form->emailAddrTextField->setText("mira@example.com");
            form->passwordATextField->setText(password);
            // Both password fields get the same text so the form's match check passes.
            form->passwordBTextField->setText(password);
        }
        return form;
    }
    // A failed ASSERT here returns only from this helper, not from the calling test.
    void logInWithDialog(const std::string& email, const std::string& password) {
        ASSERT_TRUE(driver->tap("Login")) << driver->lastError();
        ASSERT_EQ(alertTitle(), "Login");
        // Field 0 takes the email address and field 1 the password.
        driver->alert()->textFieldAtIndex(0)->setText(email);
        driver->alert()->textFieldAtIndex(1)->setText(password);
        ASSERT_TRUE(driver->answerAlert("Login"));
        runUntilIdle();
    }

    std::shared_ptr<UserAccountDefaultScreenViewController> home;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(AccountScreensTest, LoggedOutOffersAccountCreationAndLogin) {
    showAccountHome();
    // Logged out, the home shows only these two sections.
    EXPECT_EQ(sections(), (std::vector<std::string>{"Your Account: Create Account Forgot Password",
                                                    "Tarot Readings: Tarot Readers Tarot Readings"}));
    EXPECT_EQ(home->loginButton->title(), "Login");
    EXPECT_TRUE(service.journal().empty()) << "no refresh without an account";
}

TEST_F(AccountScreensTest, LoginStoresWhatTheServiceAnswers) {
    showAccountHome();
    logInWithDialog(StandInService::demoClientEmail, StandInService::demoClientPassword);
    EXPECT_EQ(UserAccount::getMorvaneUserAccountEmailAddr(), StandInService::demoClientEmail);
    EXPECT_EQ(UserAccount::getMorvaneUserAccountPassword(), StandInService::demoClientPassword);
    // The credit count is the one the service answered for this account, not a default.
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), 5000);
    EXPECT_EQ(home->loginButton->title(), "Logout");
    // A signed-in client gains a third section, headed by websiteHeader.
    EXPECT_EQ(sections(),
              (std::vector<std::string>{std::string("Your Account: Email:=") +
                                            StandInService::demoClientEmail + " Credits:=5000",
                                        "Tarot Readings: Tarot Readers Tarot Readings",
                                        std::string(UserAccountDefaultScreenViewController::websiteHeader) +
                                            ": Sync Spreads & Readings"}));
}

TEST_F(AccountScreensTest, AReaderSeesMoneyAndMemberships) {
    showAccountHome();
    logInWithDialog(StandInService::demoReaderEmail, StandInService::demoReaderPassword);
    const auto shown = sections();
    // A reader gets a fourth section listing group memberships.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0],
              std::string("Your Account: Email:=") + StandInService::demoReaderEmail + " Balance:=$0.00");
    EXPECT_EQ(shown[3], "Group Memberships: Tarot Readers");
    // moneyAmount takes cents: 1234 gives "$12.34", and -5 gives "-$0.05" with the sign ahead of
    // the dollar sign.
    EXPECT_EQ(UserAccountDefaultScreenViewController::moneyAmount(1234), "$12.34");
    EXPECT_EQ(UserAccountDefaultScreenViewController::moneyAmount(-5), "-$0.05");
}

TEST_F(AccountScreensTest, RefusedOrEmptyLoginsStoreNothing) {
    showAccountHome();
    // With an empty password nothing is sent and no alert follows.
    logInWithDialog(StandInService::demoClientEmail, "");
    EXPECT_TRUE(service.journal().empty()) << "an empty field sends nothing";
    EXPECT_EQ(alertTitle(), "");

    logInWithDialog(StandInService::demoClientEmail, "wrong");
    EXPECT_EQ(alertTitle(), "Login Failed");
    EXPECT_EQ(alertMessage(), "Your email address and password were not recognised.");
    // After a refusal no email address is stored at all.
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountEmailAddr());
    EXPECT_EQ(home->loginButton->title(), "Login");
}

TEST_F(AccountScreensTest, LogoutForgetsTheAccountAtOnce) {
    showAccountHome([this] {
        logInAsClient();
        // Groups are set so the logout has to clear them as well.
        UserAccount::setMorvaneUserGroups("2,10");
    });
    ASSERT_EQ(requests("private", "credits").size(), 1u) << "the balance is refreshed on appearance";
    ASSERT_TRUE(driver->tap("Logout")) << driver->lastError();
    ASSERT_EQ(alertMessage(), "Unlink this device from your Morvane account?");
    ASSERT_TRUE(driver->answerAlert("Logout"));
    EXPECT_FALSE(UserAccount::isUserLoggedIn());
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountEmailAddr());
    EXPECT_FALSE(UserAccount::getMorvaneUserGroups());
    EXPECT_EQ(home->loginButton->title(), "Login");
    EXPECT_EQ(sections().size(), 2u);
}

// The service sends a reading's notifications to the device its account signed in on last: each
// login on the account home registers the device's push token again, a refused one does not.
TEST_F(AccountScreensTest, ALoginLinksTheDeviceToTheAccount) {
    showAccountHome([] { UserDefaults::saveDeviceToken("\x0a\x0b"); });
    const struct {
        const char* email;
        const char* password;
        const char* linked;
    } logins[] = {
        {StandInService::demoClientEmail, StandInService::demoClientPassword,
         StandInService::demoClientEmail},
        {StandInService::demoReaderEmail, StandInService::demoReaderPassword,
         StandInService::demoReaderEmail},
        // The reader logged out first, which unlinked the device.
        {StandInService::demoClientEmail, "wrong", ""},
    };
    for (const auto& login : logins) {
        SCOPED_TRACE(std::string(login.email) + " " + login.password);
        // Logging out before each login means the refused third login starts with nothing linked,
        // so its expected link is "".
        if (UserAccount::isUserLoggedIn()) {
            ASSERT_TRUE(driver->tap("Logout")) << driver->lastError();
            ASSERT_TRUE(driver->answerAlert("Logout"));
        }
        logInWithDialog(login.email, login.password);
        // The service keeps the link under the token's hex form, "0a0b".
        EXPECT_EQ(service.deviceAccount("0a0b"), login.linked);
    }
    // The refused login sends no registration.
    EXPECT_EQ(requests("register", "notifications").size(), 4u) << "two logins, two logouts";
}

// Logout unlinks the device at the service at once: the account's reading notifications no longer
// reach it. The registration carries no credentials, as one at the next launch would.
TEST_F(AccountScreensTest, LogoutUnlinksTheDevice) {
    showAccountHome([] { UserDefaults::saveDeviceToken("\x0a\x0b"); });
    logInWithDialog(StandInService::demoClientEmail, StandInService::demoClientPassword);
    ASSERT_EQ(service.deviceAccount("0a0b"), StandInService::demoClientEmail);
    ASSERT_TRUE(driver->tap("Logout")) << driver->lastError();
    ASSERT_TRUE(driver->answerAlert("Logout"));
    EXPECT_EQ(service.deviceAccount("0a0b"), "");
    const auto sent = requests("register", "notifications");
    ASSERT_EQ(sent.size(), 2u);
    // field reports an entry missing from the request as "<absent>".
    EXPECT_EQ(field(sent[1], "email"), "<absent>");
    EXPECT_EQ(field(sent[1], "password"), "<absent>");
}

// A refresh of the client's balance is on its way when the client logs out on the account home,
// or logs out and the reader logs in: its answer lands after that and changes nothing.
TEST_F(AccountScreensTest, ARefreshLandingAfterLogoutOrAnotherLoginChangesNothing) {
    // Runs the same race twice: once ending logged out, once with the reader signed in before the
    // late reply lands.
    for (const bool readerSignsIn : {false, true}) {
        SCOPED_TRACE(readerSignsIn ? "the reader signs in" : "logout");
        showAccountHome([this] { logInAsClient(); });
        ASSERT_TRUE(driver->tap("Logout")) << driver->lastError();
        // The refresh starts while the logout confirmation is still open, so its answer arrives
        // after the logout.
        MorvaneStoreManager::defaultStore().loginUserUpdateCreditBalance();
        // Pressed in place: the refresh's answer waits on the main queue until the logout is done.
        driver->alert()->pressButton(1);
        if (readerSignsIn) {
            // The reader's account is stored directly, between the logout and the refresh's
            // answer.
            UserAccount::setMorvaneUserAccountLogin(StandInService::demoReaderEmail,
                                                    StandInService::demoReaderPassword, 900, "2,10");
        }
        runUntilIdle();
        // No "New Credit Balance" alert, so the late answer was dropped.
        EXPECT_EQ(alertTitle(), "");
        EXPECT_EQ(UserAccount::getMorvaneUserAccountEmailAddr(),
                  readerSignsIn ? std::optional<std::string>(StandInService::demoReaderEmail) : std::nullopt);
        // The reader keeps 900 and is not given the refresh's 5000; logged out, the count reads 0.
        EXPECT_EQ(UserAccount::getMorvaneUserCredits(), readerSignsIn ? 900 : 0);
        EXPECT_EQ(UserAccount::isUserInGroup("10"), readerSignsIn);
        if (!readerSignsIn) {
            EXPECT_EQ(sections().front(), "Your Account: Create Account Forgot Password");
        }
        // Clears the account so the next pass starts logged out; that pass then builds a fresh
        // home and navigation controller.
        UserAccount::deleteMorvaneUserAccount();
    }
}

// A registration answered after someone has signed in on the device stores nothing of it.
TEST_F(AccountScreensTest, ARegistrationAnsweredAfterALoginStoresNothing) {
    showAccountHome();
    const auto form = openFilledRegistration("tarot-77");
    ASSERT_TRUE(form);
    form->submitButtonAction();
    ASSERT_EQ(alertTitle(), "Terms & Conditions");
    // Accepts the terms, which sends the registration; its answer waits until runUntilIdle.
    driver->alert()->pressButton(1);
    UserAccount::setMorvaneUserAccountLogin(StandInService::demoReaderEmail,
                                            StandInService::demoReaderPassword, 900, "2,10");
    runUntilIdle();
    // The registration did reach the service exactly once; only its answer is ignored.
    EXPECT_EQ(requests("accounts", "register").size(), 1u);
    EXPECT_EQ(UserAccount::getMorvaneUserAccountEmailAddr(), StandInService::demoReaderEmail);
    EXPECT_EQ(alertTitle(), "");
    // The progress notice shown while registering is gone even though the answer stored nothing.
    EXPECT_FALSE(driver->find("Registering")) << "the form waits no more";
}

TEST_F(AccountScreensTest, NoConnectionShowsANoticeAndChangesNothing) {
    // With the service stopped, the refresh on appearance fails.
    service.stop();
    showAccountHome([this] { logInAsClient(); });
    const auto overlays = ui::ProgressOverlay::overlaysOn(*home->view());
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->labelText(), "Connection Failed");
    // The failed refresh does not log the account out.
    EXPECT_TRUE(UserAccount::isUserLoggedIn());
    // The failure notice is gone 2.5 seconds later.
    driver->advance(2.5);
    EXPECT_TRUE(ui::ProgressOverlay::overlaysOn(*home->view()).empty());
}

// A balance refreshed while the account screen shows (an app URL or a push asks for it) shows
// there at once, under the alert that announces it.
TEST_F(AccountScreensTest, ABalanceRefreshedElsewhereShowsAtOnce) {
    // The appearance refresh loses its connection, so the credits set to 0 below stay on screen.
    service.addFault("private", "credits", {StandInFault::Kind::DropConnection});
    showAccountHome([this] {
        logInAsClient();
        UserAccount::setMorvaneUserCredits(0);
    });
    // Moves past the failure notice before reading the table.
    driver->advance(2.5);
    ASSERT_EQ(sections().front(),
              std::string("Your Account: Email:=") + StandInService::demoClientEmail + " Credits:=0");

    // A refresh started from outside the screen; this one reaches the service.
    MorvaneStoreManager::defaultStore().loginUserUpdateCreditBalance();
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "New Credit Balance");
    EXPECT_EQ(sections().front(),
              std::string("Your Account: Email:=") + StandInService::demoClientEmail + " Credits:=5000");
}

TEST_F(AccountScreensTest, RegistrationChecksTheFormInOrder) {
    showAccountHome();
    ASSERT_TRUE(driver->tap("Create Account")) << driver->lastError();
    runUntilIdle();
    const auto form = std::dynamic_pointer_cast<UserAccountCreationViewController>(top());
    ASSERT_TRUE(form);
    struct Case {
        const char* passwordA;
        const char* passwordB;
        const char* email;
        const char* first;
        const char* title;
    };
    // Checks run in this order: passwords match, email looks valid, both names given, then the
    // terms question. Each case fixes the field the case before failed on.
    const Case cases[] = {
        {"one", "two", "bad", "", "Passwords"},
        {"same", "same", "bad", "", "Email Address"},
        {"same", "same", "mira@example.com", "", "First & Last Names"},
        {"", "", "mira@example.com", "Mira", "Terms & Conditions"},
    };
    for (const Case& c : cases) {
        form->passwordATextField->setText(c.passwordA);
        form->passwordBTextField->setText(c.passwordB);
        form->emailAddrTextField->setText(c.email);
        form->firstnameTextField->setText(c.first);
        // A last name is filled in only when a first name is, so the third case fails on names.
        form->lastnameTextField->setText(c.first[0] ? "Holt" : "");
        form->submitButtonAction();
        EXPECT_EQ(alertTitle(), c.title);
        // Button 0 dismisses each alert; on the terms alert it is the No that sends nothing.
        ASSERT_TRUE(driver->answerAlert(0));
    }
    EXPECT_TRUE(service.journal().empty()) << "answering No sends nothing";
}

TEST_F(AccountScreensTest, RegistrationKeepsOnlyTheEmail) {
    showAccountHome();
    const auto form = openFilledRegistration("tarot-77");
    ASSERT_TRUE(form);
    form->submitButtonAction();
    ASSERT_TRUE(driver->answerAlert("Yes"));
    runUntilIdle();

    EXPECT_EQ(alertTitle(), "Thank you");
    EXPECT_EQ(top(), home) << "the form closes";
    // Registration stores the email address but does not sign the client in.
    EXPECT_EQ(UserAccount::getMorvaneUserAccountEmailAddr(), "mira@example.com");
    EXPECT_FALSE(UserAccount::isUserLoggedIn());
    const auto sent = requests("accounts", "register");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "name"), "Mira Holt");
    // Without a stored birth date the request carries no DOB field.
    EXPECT_EQ(field(sent[0], "newsletter"), "1");
    EXPECT_EQ(field(sent[0], "DOB"), "<absent>");
    ASSERT_TRUE(driver->answerAlert("OK"));

    ASSERT_TRUE(driver->tap("Login"));
    // The login dialog comes prefilled with the address just registered.
    EXPECT_EQ(driver->alert()->textFieldAtIndex(0)->text(), "mira@example.com")
        << "the dialog offers the new e-mail";
}

TEST_F(AccountScreensTest, RegistrationSendsTheStoredBirthDate) {
    showAccountHome();
    foundation::DateComponents noon;
    noon.year = 1991;
    noon.month = 1;
    noon.day = 1;
    // Noon keeps the date on the first of January even if the stored date is shifted by a
    // time-zone conversion of less than twelve hours.
    noon.hour = 12;
    UserDefaults::saveUserDateOfBirth(foundation::Calendar::current().dateFromComponents(noon));
    const auto form = openFilledRegistration("short");
    ASSERT_TRUE(form);
    // Calls the request directly, skipping the form's checks and the terms question, so the short
    // password reaches the service.
    form->requestUserRegistration();
    runUntilIdle();
    const auto sent = requests("accounts", "register");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "DOB"), "1991-01-01");
    EXPECT_EQ(alertTitle(), "Registration Error") << "the service wants a longer password";
    // On a service error the form stays open.
    EXPECT_EQ(top(), form);
}

TEST_F(AccountScreensTest, PasswordRecovery) {
    showAccountHome();
    ASSERT_TRUE(driver->tap("Forgot Password"));
    runUntilIdle();
    const auto recovery = std::dynamic_pointer_cast<UserPasswordRecoveryViewController>(top());
    ASSERT_TRUE(recovery);
    // An invalid address is refused locally, before anything is sent.
    recovery->emailAddrTextField->setText("not an address");
    recovery->submitButtonAction();
    EXPECT_EQ(alertTitle(), "Email Address");
    EXPECT_TRUE(service.journal().empty());
    ASSERT_TRUE(driver->answerAlert("OK"));

    // Only the next recovery request loses its connection; the retry below goes through.
    service.addFault("accounts", "recover", {StandInFault::Kind::DropConnection});
    recovery->emailAddrTextField->setText(StandInService::demoClientEmail);
    recovery->submitButtonAction();
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Connection Error");
    ASSERT_TRUE(driver->answerAlert("OK"));

    // Retries with the same address still in the field.
    recovery->submitButtonAction();
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Request Complete");
    // Success closes the recovery screen and returns to the home.
    EXPECT_EQ(top(), home);
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountEmailAddr()) << "recovery stores nothing";
}

TEST_F(AccountScreensTest, SyncSendsTheSavedSpreadsAndTakesTheAccountsReadings) {
    showAccountHome([this] { logInAsClient(); });
    long long readingID = 0;
    // Buys a reading for package 3 straight through ServiceRequest and keeps its id from the
    // answer.
    ServiceRequest("packages", "reading")
        .add("package", 3)
        .send([&](const foundation::Json& answer) { readingID = answer["reading"]["id"].get<long long>(); },
              {});
    runUntilIdle();
    ASSERT_GT(readingID, 0);

    ASSERT_TRUE(driver->tap("Sync Spreads & Readings")) << driver->lastError();
    runUntilIdle();
    const auto sent = requests("private", "sync");
    ASSERT_EQ(sent.size(), 1u);
    // The saved spreads travel as a JSON array in the "spreads" field.
    const auto spreads = foundation::parseJson(field(sent[0], "spreads"));
    ASSERT_TRUE(spreads);
    EXPECT_TRUE(spreads->is_array());
    // The reading bought above is now known locally, taken from the sync's answer.
    const auto reading = TarotReadings::getInstance().getReadingWithID(static_cast<unsigned>(readingID));
    ASSERT_TRUE(reading) << "the account's readings come back with the sync";
    EXPECT_EQ(reading->package, "Palm and Cards");
}

} // namespace
