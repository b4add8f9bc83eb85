/*
 * Builds the sharing screen in viewDidLoad: an intro label, four stacked buttons from a table and,
 * on a phone taller than 500 points, a button for the other app. addButton wires each button's tap
 * through a weak reference to a member-function pointer, so a tap after the controller is gone
 * does nothing. The action methods open store pages, present a mail sheet or a share sheet, and
 * report to the tracker that viewDidLoad stores, so every handler and viewWillDisappear rely on
 * viewDidLoad having run first. The reviewed flag is cleared on each appearance and read on
 * disappearance.
 */
#include "app/shell/AppSharingViewController.h"

#include "app/AppLinks.h"
#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// Each of the four main buttons takes this height plus buttonGap of vertical space, so rows start
// 54 points apart.
constexpr double buttonHeight = 44;
constexpr double buttonGap = 10;
// The other app's button sits this far from the top of a tall phone's screen.
constexpr double vantorelTop = 472;
// Fixed frame size for the other app's button, drawn over its background picture.
constexpr ui::Size vantorelSize{280, 55};

// Does nothing when no current application is available.
void openURL(const std::string& url) {
    if (auto* application = ui::Application::current()) {
        application->openURL(url);
    }
}

} // namespace

AppSharingViewController::AppSharingViewController() {
    setTitle("Tell a Friend");
}

unsigned AppSharingViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

std::string AppSharingViewController::mailBody() {
    // Starts with two newlines so the cursor lands above the share title and the web store link,
    // each on its own line.
    return std::string("\n\n") + shareTitle + "\n" + AppLinks::appStoreWebPage + "\n";
}

void AppSharingViewController::viewDidLoad() {
    // Stored before anything else, because the action methods and viewWillDisappear dereference
    // tracker without checking it.
    tracker = &foundation::Analytics::shared();
    tracker->screen("Likes App");
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    // The column is 20 points in from each side but no wider than 320: a 375-wide view gives
    // min(335, 320) = 320 and left = 27.5; a 320-wide view gives 280 and left = 20.
    const double width = std::min(root.bounds().width() - 40, 320.0);
    const double left = (root.bounds().width() - width) / 2;
    auto intro = std::make_shared<ui::Label>(ui::Rect{left, 20, width, 66},
                                             "Enjoying Morvane? Tell a friend about it, or leave a review.");
    intro->setName("sharingIntro");
    intro->setNumberOfLines(0);
    intro->setTextAlignment(ui::TextAlignment::Center);
    intro->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    root.addSubview(intro);
    // Title, outlet name and handler for each main button; the array order is the top-to-bottom
    // order on screen.
    const struct {
        const char* title;
        const char* name;
        Action action;
    } buttons[] = {
        {"Review in the App Store", "reviewButton", &AppSharingViewController::reviewButton},
        {"Tell a Friend by Email", "emailButton", &AppSharingViewController::emailButton},
        {"Share on Facebook", "facebookButton", &AppSharingViewController::facebookButton},
        {"Share on Twitter", "twitterButton", &AppSharingViewController::twitterButton},
    };
    // With 44-point buttons and 10-point gaps the four buttons start at y = 100, 154, 208 and 262.
    double y = 100;
    for (const auto& button : buttons) {
        addButton(button.title, button.name, {left, y, width, buttonHeight}, button.action)
            ->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
        y += buttonHeight + buttonGap;
    }
    addVantorelButton();
}

std::shared_ptr<ui::Button> AppSharingViewController::addButton(const std::string& title,
                                                                const std::string& name, ui::Rect frame,
                                                                Action action) {
    auto button = ui::Button::make(ui::ButtonType::System, frame);
    button->setName(name);
    button->setTitle(title);
    button->setFont(ui::Font::boldSystem(18));
    // A weak reference keeps the button's action from holding the controller alive; the static
    // cast is sound because the pointer came from this object.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addAction(ui::ControlEvent::TouchUpInside, [weak, action](ui::Control&) {
        if (const auto self = std::static_pointer_cast<AppSharingViewController>(weak.lock())) {
            ((*self).*action)();
        }
    });
    view()->addSubview(button);
    return button;
}

void AppSharingViewController::addVantorelButton() {
    const ui::Screen& screen = ui::Screen::main();
    const double screenHeight = screen.bounds(ui::InterfaceOrientation::Portrait).height();
    // Skipped on iPad and on phones whose portrait height is 500 points or less.
    if (screen.idiom() == ui::UserInterfaceIdiom::Pad || screenHeight <= 500) {
        return;
    }
    // The view lies below the navigation bar: keep the button's place on the screen.
    const double y = view()->bounds().height() - (screenHeight - vantorelTop);
    auto button =
        addButton(AppLinks::vantorelName, "vantorelButton", {20, y, vantorelSize.width, vantorelSize.height},
                  &AppSharingViewController::vantorelAppButton);
    button->setFont(ui::Font::boldSystem(22));
    button->setTitleColor(ui::Color::blackColor());
    button->setBackgroundImage(ui::Image::named("vantorel-button.png"));
    // A flexible top margin keeps the button's distance to the view's bottom when the view's
    // height changes.
    button->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
    // Held weakly; the view hierarchy owns the button.
    vantorelButton = button;
}

void AppSharingViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Cleared on every appearance, so a review counts only if it happens during this visit.
    reviewed = false;
}

void AppSharingViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Any departure without a tap on the review button is reported as a declined review.
    if (!reviewed) {
        tracker->event(category, "App Review", "Reviewed Declined");
    }
}

void AppSharingViewController::reviewButton() {
    reviewed = true;
    tracker->event("Reviewed", "App Review", "App Review button");
    openURL(AppLinks::appStorePage);
}

void AppSharingViewController::emailButton() {
    // Without a mail account the tap does nothing and nothing is reported.
    if (!services::MailComposeViewController::canSendMail()) {
        return;
    }
    // Kept in composer, replacing any earlier sheet, and reached again through the weak callback
    // below.
    composer = std::make_shared<services::MailComposeViewController>();
    composer->setSubject(mailSubject);
    composer->setMessageBody(mailBody());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    composer->onFinish = [weak](services::MailComposeViewController& sheet,
                                services::MailComposeResult result) {
        if (const auto self = std::static_pointer_cast<AppSharingViewController>(weak.lock())) {
            self->mailComposeControllerDidFinish(sheet, result);
        }
    };
    presentViewController(composer, true);
}

void AppSharingViewController::mailComposeControllerDidFinish(services::MailComposeViewController& controller,
                                                              services::MailComposeResult result) {
    switch (result) {
    case services::MailComposeResult::Cancelled:
        tracker->event(category, "Email", "Email cancelled");
        break;
    case services::MailComposeResult::Saved:
        tracker->event(category, "Email", "Email saved");
        break;
    case services::MailComposeResult::Sent:
        tracker->event(category, "Email", "Email sent");
        break;
    case services::MailComposeResult::Failed:
        tracker->event(category, "Email", "Email failed");
        break;
    }
    // Every result, including Failed, closes the sheet after its event is logged.
    controller.dismissViewController(true);
}

void AppSharingViewController::facebookButton() {
    shareStorePage(shareTitle, "Facebook", "Facebook share");
}

void AppSharingViewController::twitterButton() {
    shareStorePage(tweetTitle, "Twitter", "Twitter share");
}

void AppSharingViewController::shareStorePage(const char* title, const char* sharer, const char* label) {
    // The event is logged as soon as the sheet is shown, whatever the user then does with it.
    services::ShareSheet::present(*this, services::ShareItem::link(AppLinks::appStoreWebPage, title), sharer);
    tracker->event(category, sharer, label);
}

void AppSharingViewController::vantorelAppButton() {
    tracker->event(category, "App Redirect", AppLinks::vantorelName);
    openURL(AppLinks::vantorelStorePage);
}
