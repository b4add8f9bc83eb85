/*
 * Drives the sharing screen through the app's own navigation and checks what each tap leaves
 * behind: opened URLs, share sheets with their saved files, the mail composer and its outbox file,
 * and analytics records. openSharing boots a fresh app for every call, so each loop case reopens
 * the screen instead of reusing one. Analytics are cleared only once per test, in SetUp, and never
 * by a restart, so the checks read the newest event or compare counts taken before and after a tap
 * rather than assuming an empty log.
 */
#include "AppShellTest.h"
#include "app/AppLinks.h"
#include "app/UserDefaults.h"
#include "app/shell/AppSharingViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

// The app sharing screen, reached from the settings: its buttons, the mail it composes, the links
// it shares and the analytics each choice reports.
namespace {

// Adds the route to the sharing screen and a lookup of recorded screen views to the shared app
// fixture.
class AppSharingTest : public AppShellTest {
  protected:
    // Returns the sharing screen, or null with a failed expectation when the front screen is
    // something else; callers assert on the result before using it.
    std::shared_ptr<AppSharingViewController> openSharing(ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        startAndLaunch(device);
        UserDefaults::saveUserPromptedVantorelDownload(true);
        EXPECT_TRUE(driver->tap("settingsButton")) << driver->lastError();
        // tapInTable scrolls the share cell into view first, because a row below the visible part
        // of the settings list would not take a plain tap.
        EXPECT_TRUE(tapInTable("shareAppCell")) << driver->lastError();
        auto sharing = std::dynamic_pointer_cast<AppSharingViewController>(frontScreen());
        EXPECT_TRUE(sharing) << driver->screenText();
        return sharing;
    }
    // Scans every analytics record and is true on any Screen-kind record with that name; since
    // records pile up across openSharing calls, a match in a later loop case may come from an
    // earlier one.
    bool screenRecorded(const std::string& name) {
        for (const auto& record : foundation::Analytics::shared().records()) {
            if (record.kind == foundation::AnalyticsKind::Screen && record.name == name) {
                return true;
            }
        }
        return false;
    }
};

// Only a phone taller than 500 points shows the other app's button, where the screen's foot
// leaves room for it.
TEST_F(AppSharingTest, TheOtherAppsButtonShowsOnTallPhonesOnly) {
    // The short phone and the iPad expect no button; only the taller phone expects one.
    const std::pair<ui::DeviceKind, bool> cases[] = {
        {ui::DeviceKind::IPhone4, false}, {ui::DeviceKind::IPhone5, true}, {ui::DeviceKind::IPad, false}};
    for (const auto& [device, shown] : cases) {
        SCOPED_TRACE(ui::Screen::deviceName(device));
        const auto sharing = openSharing(device);
        ASSERT_TRUE(sharing);
        EXPECT_TRUE(screenRecorded("Likes App"));
        // vantorelButton is held weakly, so lock() gives null when the screen never built the
        // button.
        const auto button = sharing->vantorelButton.lock();
        EXPECT_EQ(bool(button), shown);
        if (!button) {
            continue;
        }
        EXPECT_EQ(button->title(), AppLinks::vantorelName);
        // Window coordinates of the button's top-left corner, expected to be (20, 472) with a 280
        // by 55 frame on the taller phone.
        const ui::Point topLeft = button->convertToWindow({0, 0});
        EXPECT_EQ(topLeft.x, 20);
        EXPECT_EQ(topLeft.y, 472);
        EXPECT_EQ(button->frame().size, (ui::Size{280, 55}));
        const auto twitter = driver->find<ui::Button>("twitterButton");
        ASSERT_TRUE(twitter);
        // The Twitter button's bottom edge, found by converting the point at its own height, must
        // sit above the other app's button's top.
        EXPECT_LT(twitter->convertToWindow({0, twitter->frame().height()}).y, topLeft.y) << "no overlap";
    }
}

// Each button reports its choice and does it: the store pages open, the social sheets keep the
// store page's link with their own titles. Leaving without a review is reported once.
TEST_F(AppSharingTest, EachChoiceIsDoneAndReported) {
    // A null openedURL means the tap should open no URL, and a null sharer means no share sheet is
    // expected.
    struct Case {
        const char* button;
        const char* event;
        const char* openedURL;
        const char* sharer;
        const char* sharedTitle;
    };
    const Case cases[] = {
        {"reviewButton", "Reviewed/App Review/App Review button", AppLinks::appStorePage, nullptr, nullptr},
        {"vantorelButton", "App Sharing/App Redirect/Vantorel", AppLinks::vantorelStorePage, nullptr,
         nullptr},
        {"facebookButton", "App Sharing/Facebook/Facebook share", nullptr, "Facebook",
         "Morvane App for iPhone,iPod,iPad"},
        {"twitterButton", "App Sharing/Twitter/Twitter share", nullptr, "Twitter",
         "Free #Morvane App for #iPhone, #iPod & #iPad."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.button);
        ASSERT_TRUE(openSharing());
        // Counted before the tap so the check is that this tap added exactly one URL, whatever
        // earlier cases opened.
        const std::size_t urls = application().openedURLs().size();
        ASSERT_TRUE(driver->tap(item.button)) << driver->lastError();
        // back() is the newest event; older ones from earlier cases stay in the list.
        EXPECT_EQ(events().back(), item.event);
        if (item.openedURL) {
            ASSERT_EQ(application().openedURLs().size(), urls + 1);
            EXPECT_EQ(application().openedURLs().back(), item.openedURL);
        }
        if (item.sharer) {
            const auto sheet = frontAs<services::ShareSheet>();
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->sharerName(), item.sharer);
            EXPECT_EQ(sheet->sharedItem().url, AppLinks::appStoreWebPage);
            ASSERT_FALSE(sheet->savedFile().empty());
            // The saved file holds the sharer's own title line, then the store web link, each
            // followed by a newline.
            EXPECT_EQ(foundation::FileManager::readFile(sheet->savedFile()).value_or(""),
                      std::string(item.sharedTitle) + "\n" + AppLinks::appStoreWebPage + "\n");
            EXPECT_NE(driver->screenText().find(AppLinks::appStoreWebPage), std::string::npos);
            ASSERT_TRUE(driver->tap("shareDone")) << driver->lastError();
        }
        // Counts every declined-review event so far; only the difference across the back tap
        // matters, because events from earlier cases remain.
        const auto declined = [this] {
            const auto all = events();
            return std::count(all.begin(), all.end(), "App Sharing/App Review/Reviewed Declined");
        };
        const auto before = declined();
        ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
        // Leaving after tapping review reports nothing; leaving after any other choice reports one
        // decline.
        EXPECT_EQ(declined() - before, std::string(item.button) == "reviewButton" ? 0 : 1);
    }
}

// The mail tells a friend about the app with its store page; it is sent into the outbox, and
// each way the composer can finish is reported.
TEST_F(AppSharingTest, TheMailCarriesTheStorePage) {
    const auto sharing = openSharing();
    ASSERT_TRUE(sharing);
    ASSERT_TRUE(driver->tap("emailButton")) << driver->lastError();
    const auto composer = frontAs<services::MailComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject(), "Morvane App");
    EXPECT_TRUE(composer->toRecipients().empty());
    EXPECT_EQ(composer->messageBody(),
              "\n\nMorvane App for iPhone,iPod,iPad\nhttps://itunes.apple.com/app/morvane\n");
    // Each field says what it holds, its caption whole beside it.
    for (const auto& [caption, text, field] : {std::tuple{"mailToLabel", "To:", "mailTo"},
                                               std::tuple{"mailSubjectLabel", "Subject:", "mailSubject"}}) {
        const auto label = driver->find<ui::Label>(caption);
        ASSERT_TRUE(label) << caption;
        EXPECT_EQ(label->text(), text);
        // A single line equal to the caption shows it was not wrapped or cut.
        EXPECT_EQ(label->textLines(), std::vector<std::string>{text});
        // The caption's right edge must not run past the left edge of the field it labels.
        EXPECT_LE(label->frame().maxX(), driver->find(field)->frame().x()) << caption;
    }
    // The friend's address is the user's to give: Send waits for it.
    ASSERT_TRUE(driver->tap("Send")) << driver->lastError();
    // Send with no recipient is refused with a "No Recipients" alert and the composer stays open.
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "No Recipients");
    ASSERT_TRUE(driver->answerAlert("OK"));
    ASSERT_TRUE(driver->type("mailTo", "friend@example.org")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Send")) << driver->lastError();
    EXPECT_FALSE(frontAs<services::MailComposeViewController>());
    EXPECT_EQ(events().back(), "App Sharing/Email/Email sent");
    const auto outbox =
        foundation::Container::shared().root() / services::MailComposeViewController::outboxFolder;
    const auto files = foundation::FileManager::contentsOfDirectory(outbox);
    ASSERT_EQ(files.size(), 1u);
    const std::string mail = foundation::FileManager::readFile(outbox / files.front()).value_or("");
    // The outbox file uses CRLF line ends, so the body's two leading newlines follow the header's
    // closing blank line as four CRLFs in a row.
    EXPECT_NE(mail.find("\r\nSubject: Morvane App\r\n"), std::string::npos) << mail;
    EXPECT_NE(
        mail.find(
            "\r\n\r\n\r\n\r\nMorvane App for iPhone,iPod,iPad\r\nhttps://itunes.apple.com/app/morvane\r\n"),
        std::string::npos)
        << mail;

    const std::pair<services::MailComposeResult, const char*> results[] = {
        {services::MailComposeResult::Cancelled, "App Sharing/Email/Email cancelled"},
        {services::MailComposeResult::Saved, "App Sharing/Email/Email saved"},
        {services::MailComposeResult::Failed, "App Sharing/Email/Email failed"},
    };
    for (const auto& [result, event] : results) {
        SCOPED_TRACE(event);
        ASSERT_TRUE(driver->tap("emailButton")) << driver->lastError();
        const auto sheet = frontAs<services::MailComposeViewController>();
        ASSERT_TRUE(sheet);
        // Calls the finish callback directly so each remaining result can be chosen and its
        // analytics event checked.
        sharing->mailComposeControllerDidFinish(*sheet, result);
        driver->runUntilIdle();
        EXPECT_FALSE(frontAs<services::MailComposeViewController>());
        EXPECT_EQ(events().back(), event);
    }
}

} // namespace
