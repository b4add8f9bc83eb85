/*
 * These tests drive the support screens through the app shell: the body of the contact screen's
 * support mail, sending it from the mail sheet, the sheet's recipient checks, the settings links
 * and the HTML guides. A sent mail is checked by reading the one file it leaves in the container's
 * `Outbox` directory. The mail tests first call `openTheSupportMail`, which launches the app,
 * pushes the contact screen and taps its button, so that a mail sheet is at the front. The last
 * test needs no launch because it only calls a static address builder.
 */
#include "AppShellTest.h"
#include "TemporaryContainer.h"
#include "app/GuideInHTMLViewController.h"
#include "app/UserDefaults.h"
#include "app/shell/ContactMeViewController.h"
#include "app/shell/SupportPageViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "service/UserAccount.h"

#include <sstream>

// The guide, feedback and contact screens: HTML guides from the bundle, the feedback page's address
// and the support mail's lines, sent into the container's outbox.
namespace {

// `getline` splits on '\n' only, so a final newline adds no empty entry: "a\nb\n" gives {"a",
// "b"}.
std::vector<std::string> mailLines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        found.push_back(line);
    }
    return found;
}

class SupportScreensTest : public AppShellTest {
  protected:
    // Launched, the contact screen pushed on the home screen's navigation, and its button tapped,
    // which opens the support mail.
    void openTheSupportMail() {
        // The helper uses `ASSERT_*` inside a void function, so its callers wrap it in
        // `ASSERT_NO_FATAL_FAILURE` to stop when it fails.
        startAndLaunch();
        const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(front());
        ASSERT_TRUE(navigation);
        navigation->pushViewController(std::make_shared<ContactMeViewController>(), false);
        driver->runUntilIdle();
        ASSERT_TRUE(driver->tap("contactMeButton")) << driver->lastError();
    }
};

TEST_F(SupportScreensTest, TheSupportMailCarriesTheDetailsThatAreKnown) {
    startAndLaunch();
    // These two counts reappear as the "3 clog / 7 spread" numbers of the mail's last line.
    UserAccount::saveNumberTarotStatLogFiles(3);
    UserAccount::saveNumberTarotSpreadsSaved(7);
    const std::string details =
        "Description of your problem:\n\n\n\n\nDeveloper Information required:\nAppID: "
        "com.morvane.Morvane\nAppVersion: 1.0\nLocale: en_US\n";
    std::string body = ContactMeViewController::supportMailBody();
    // `rfind(details, 0)` can only match at position 0, so it returns 0 exactly when the body
    // starts with `details`.
    EXPECT_EQ(body.rfind(details, 0), 0u) << body;
    auto found = mailLines(body);
    EXPECT_EQ(found.at(found.size() - 2), "iCloud Storage: Off");
    EXPECT_EQ(found.back(), "Files: 3 clog / 7 spread /ON");

    // Once a name, a birth date and an account address are known, the body gains four lines at its
    // end, which the tail below compares.
    UserDefaults::saveUsersFullName("Ada Lovelace");
    UserDefaults::saveUserDateOfBirth(TemporaryContainer::localDate(1990, 12, 10, 12));
    UserAccount::setMorvaneUserAccountEmailAddr("ada@example.org");
    found = mailLines(ContactMeViewController::supportMailBody());
    const std::vector<std::string> tail(found.end() - 4, found.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Details you've entered:", "Numerology Name: \"Ada Lovelace\"",
                                              "Numerology DoB: Dec 10, 1990",
                                              "Registered Account: ada@example.org"}));
}

TEST_F(SupportScreensTest, TheContactButtonSendsTheMailIntoTheOutbox) {
    ASSERT_NO_FATAL_FAILURE(openTheSupportMail());
    const auto composer = frontAs<services::MailComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"support@morvane.app"});
    // The subject holds a CR LF followed by a header-like line; the expected subject shows the
    // break turned into two spaces, and no Bcc header may appear.
    ASSERT_TRUE(driver->type("mailSubject", "Morvane App\r\nBcc: someone@example.org"))
        << driver->lastError();
    ASSERT_TRUE(driver->tap("Send")) << driver->lastError();
    // A successful Send removes the sheet from the front.
    EXPECT_FALSE(frontAs<services::MailComposeViewController>());
    const auto outbox = foundation::Container::shared().root() / "Outbox";
    const auto files = foundation::FileManager::contentsOfDirectory(outbox);
    ASSERT_EQ(files.size(), 1u);
    // `value_or("")` makes an unreadable file fail the `find` checks below instead of throwing.
    const std::string mail = foundation::FileManager::readFile(outbox / files.front()).value_or("");
    EXPECT_NE(mail.find("\r\nTo: support@morvane.app\r\n"), std::string::npos) << mail;
    // A line break typed into the subject cannot add a header.
    EXPECT_NE(mail.find("\r\nSubject: Morvane App  Bcc: someone@example.org\r\n"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("\r\nBcc:"), std::string::npos);
    // The empty line ends the headers, and the body's '\n' breaks are written as CR LF.
    EXPECT_NE(mail.find("\r\n\r\nDescription of your problem:\r\n"), std::string::npos);
    EXPECT_NE(mail.find("Developer Information required:\r\nAppID: com.morvane.Morvane\r\n"),
              std::string::npos);
    // Sending also records an analytics event, expected as the last one logged.
    EXPECT_EQ(events().back(), "Contact/Email/Support email sent");
}

// The mail sheet takes its recipients in its To field; Send with none, or with something that is
// not an address, is refused with an alert and leaves the outbox empty.
TEST_F(SupportScreensTest, TheMailSheetTakesRecipientsAndRefusesToSendWithoutOne) {
    ASSERT_NO_FATAL_FAILURE(openTheSupportMail());
    const auto outbox = foundation::Container::shared().root() / "Outbox";
    // An empty field and separators alone both count as no recipients; a single entry that is not
    // an address refuses the whole send, even beside a valid one.
    const struct {
        const char* typed;
        const char* alert;
    } refused[] = {
        {"", "No Recipients"}, {"  ,  ", "No Recipients"}, {"ada, bo@example.org", "Invalid Address"}};
    for (const auto& item : refused) {
        SCOPED_TRACE(item.typed);
        ASSERT_TRUE(driver->type("mailTo", item.typed)) << driver->lastError();
        ASSERT_TRUE(driver->tap("Send")) << driver->lastError();
        const auto alert = driver->alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), item.alert);
        // After the alert is dismissed the same sheet stays at the front, so the next case types
        // into the same To field.
        ASSERT_TRUE(driver->answerAlert("OK"));
        EXPECT_TRUE(frontAs<services::MailComposeViewController>()) << "the sheet stays";
        EXPECT_TRUE(foundation::FileManager::contentsOfDirectory(outbox).empty());
    }
    // Recipients separated by a semicolon are accepted and written comma-separated in the To
    // header.
    ASSERT_TRUE(driver->type("mailTo", "ada@example.org; bo@example.org")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Send")) << driver->lastError();
    const auto files = foundation::FileManager::contentsOfDirectory(outbox);
    ASSERT_EQ(files.size(), 1u);
    const std::string mail = foundation::FileManager::readFile(outbox / files.front()).value_or("");
    EXPECT_NE(mail.find("\r\nTo: ada@example.org, bo@example.org\r\n"), std::string::npos) << mail;
}

// The settings' Help section leads to the feedback page and the contact screen, each titled in the bar.
TEST_F(SupportScreensTest, TheSettingsLeadToTheFeedbackPageAndTheContactScreen) {
    startAndLaunch();
    ASSERT_TRUE(driver->tap("settingsButton"));
    ASSERT_TRUE(tapInTable("supportCell"));
    EXPECT_TRUE(std::dynamic_pointer_cast<SupportPageViewController>(frontScreen()));
    EXPECT_EQ(frontScreen()->title(), "Feedback");
    // Going back returns to the settings table, so the contact cell can be tapped there.
    ASSERT_TRUE(driver->tap("backButton"));
    ASSERT_TRUE(tapInTable("contactCell"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ContactMeViewController>(frontScreen()));
    EXPECT_EQ(frontScreen()->title(), "Contact");
}

TEST_F(SupportScreensTest, GuidesComeFromTheBundleAndReloadOnEveryAppearance) {
    startAndLaunch();
    auto guide = std::make_shared<GuideInHTMLViewController>();
    guide->setGuideTitle("Reversed Cards");
    guide->setGuideFile("ReversedCards");
    const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(front());
    navigation->pushViewController(guide, false);
    driver->runUntilIdle();
    // The guide file is loaded from the bundle into `htmlBox`, and the page heading carries the
    // guide's title.
    ASSERT_TRUE(guide->htmlBox);
    EXPECT_NE(guide->htmlBox->html().find("<h1>Reversed Cards</h1>"), std::string::npos);
    EXPECT_EQ(guide->title(), "Reversed Cards");
    // The web view is kept so the check after the pop can show that reappearing reuses the same
    // box rather than creating a new one.
    const auto webView = guide->htmlBox;
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver->runUntilIdle();
    navigation->popViewController(false);
    driver->runUntilIdle();
    EXPECT_EQ(guide->htmlBox, webView);
    // Both an unknown name and a name that steps out of the bundle with ".." give empty HTML.
    EXPECT_TRUE(GuideInHTMLViewController::guideHTML("NoSuchGuide").empty());
    EXPECT_TRUE(GuideInHTMLViewController::guideHTML("../Morvane.bundle/TarotTips").empty());
}

TEST(SupportPageTest, TheFeedbackPageIsAsked) {
    // The feedback query is appended unchanged to whatever service address is passed in.
    EXPECT_EQ(SupportPageViewController::feedbackAddress("https://service.example/index.php"),
              "https://service.example/index.php?option=com_mobileapp&&view=public&task=feedback&format=raw");
}

} // namespace
