/*
 * Builds the contact screen and its support mail. viewDidLoad adds a note and one button whose tap
 * reaches contactMeButton through a weak reference; that method presents a mail sheet addressed to
 * supportAddress with supportMailBody as its text. supportMailBody gathers app, locale, device and
 * storage details, then adds the file-count line, the numerology profile and the account address
 * only when each is present. Only a sent mail is reported to the analytics, and the sheet closes
 * itself on every result.
 */
#include "app/shell/ContactMeViewController.h"

#include "app/Device.h"
#include "app/MorvaneUtilities.h"
#include "app/TarotCloudFileManager.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "service/UserAccount.h"

namespace {

// With iCloud on and sortedFiles giving 3 names under "clog" and 2 under "spread", the line reads
// "Files: 3 clog / 2 spread (ON)"; with iCloud off it uses the local counts, such as "Files: 5
// clog / 2 spread /OFF".
std::string filesLine(bool limit) {
    const std::string limitText = limit ? "ON" : "OFF";
    // The iCloud front is asked only when the container answers, so no storage alert shows here.
    if (UserDefaults::getIsiCloudOn()) {
        if (!MorvaneUtilities::iCloudContainer()) {
            // No container gives an empty string, and the caller then omits the files line.
            return {};
        }
        std::string entries;
        for (const auto& [extension, names] : TarotCloudFileManager::getInstance().sortedFiles()) {
            entries += (entries.empty() ? "" : " / ") + std::to_string(names.size()) + " " + extension;
        }
        // An empty listing also leaves the line out.
        return entries.empty() ? std::string() : "Files: " + entries + " (" + limitText + ")";
    }
    return "Files: " + std::to_string(UserAccount::getNumberTarotStatLogFiles()) + " clog / " +
           std::to_string(UserAccount::getNumberTarotSpreadsSaved()) + " spread /" + limitText;
}

} // namespace

std::string ContactMeViewController::supportMailBody() {
    const auto& bundle = foundation::Bundle::main();
    // The first entry ends in four newlines, leaving blank lines for the user's description before
    // the details.
    std::vector<std::string> lines{"Description of your problem:\n\n\n\n",
                                   "Developer Information required:",
                                   "AppID: " + bundle.identifier(),
                                   "AppVersion: " + bundle.shortVersion(),
                                   "Locale: " + foundation::Locale::currentIdentifier(),
                                   "Platform: " + Device::hardwareSimpleDescription(),
                                   "OSVersion: " + Device::systemVersion(),
                                   std::string("iCloud Storage: ") +
                                       (UserDefaults::getIsiCloudOn() ? "On" : "Off")};
    if (const std::string files = filesLine(UserDefaults::getTarotLimitSpreadSavedList()); !files.empty()) {
        lines.push_back(files);
    }
    const auto name = UserDefaults::getUsersFullName();
    const auto birth = UserDefaults::getUserDateOfBirth();
    // The profile lines appear only when a non-empty name and a birth date are both stored.
    if (name && !name->empty() && birth) {
        lines.push_back("Details you've entered:");
        lines.push_back("Numerology Name: \"" + *name + "\"");
        lines.push_back("Numerology DoB: " + foundation::DateFormatter::withStyles(
                                                 foundation::DateStyle::Medium, foundation::DateStyle::None)
                                                 .stringFromDate(*birth));
    }
    if (const auto email = UserAccount::getMorvaneUserAccountEmailAddr(); email && !email->empty()) {
        lines.push_back("Registered Account: " + *email);
    }
    std::string body;
    for (const auto& line : lines) {
        // Joined with single newlines and no trailing newline.
        body += (body.empty() ? "" : "\n") + line;
    }
    return body;
}

void ContactMeViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Contact Developer Page");
    setTitle("Contact");
    ui::View& root = *view();
    const double width = root.bounds().width();
    auto note = std::make_shared<ui::Label>(
        ui::Rect{20, 24, width - 40, 66},
        "Found a problem or have an idea? Write to us: the mail carries the details we need to help.");
    note->setNumberOfLines(0);
    note->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root.addSubview(note);
    contactButton = ui::Button::make(ui::ButtonType::System, ui::Rect{20, 100, width - 40, 44});
    contactButton->setName("contactMeButton");
    contactButton->setTitle("Email Support");
    contactButton->setFont(ui::Font::boldSystem(18));
    contactButton->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    contactButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        // A weak reference, so a tap after the controller is gone is ignored.
        if (auto self = std::dynamic_pointer_cast<ContactMeViewController>(weak.lock())) {
            self->contactMeButton();
        }
    });
    root.addSubview(contactButton);
}

void ContactMeViewController::contactMeButton() {
    // Without a mail account the tap does nothing.
    if (!services::MailComposeViewController::canSendMail()) {
        return;
    }
    composer = std::make_shared<services::MailComposeViewController>();
    composer->setSubject(subject);
    composer->setToRecipients({supportAddress});
    composer->setMessageBody(supportMailBody());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    composer->onFinish = [weak](services::MailComposeViewController& sheet,
                                services::MailComposeResult result) {
        // Only a sent mail is reported; cancelled, saved and failed results just close the sheet.
        if (result == services::MailComposeResult::Sent) {
            foundation::Analytics::shared().event("Contact", "Email", "Support email sent");
        }
        sheet.dismissViewController(true);
    };
    presentViewController(composer, true);
}
