/*
 * Presents a compose sheet whose "sent" mail is written as a message file rather than sent. The
 * app sets subject, recipients, body and attachments before viewDidLoad copies them into two text
 * fields, a text view and an attachment summary line. send reads the fields back, checks the To
 * addresses and renders messageText: headers, then either one plain-text part or a multipart/mixed
 * message with base64 attachments, all with CRLF line ends. It writes that text under a fresh name
 * in the container's outbox folder. Every way out goes through finish, which calls onFinish or
 * dismisses the sheet.
 */
#include "platform/services/MailComposeViewController.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

namespace services {

namespace {

// A header value on one line: line breaks would start headers of their own.
std::string headerValue(const std::string& text) {
    // Each CR or LF becomes a space rather than being dropped, so "a\r\nb" yields "a  b" and the
    // length is unchanged.
    std::string value;
    for (const char c : text)
        value += (c == '\r' || c == '\n') ? ' ' : c;
    return value;
}

// Comma-separated header list, each item flattened by headerValue; {"a@x", "b@y"} gives "a@x,
// b@y", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + headerValue(item);
    return text;
}

// The addresses typed in the To field: split at commas, semicolons and spaces.
std::vector<std::string> addressesIn(const std::string& text) {
    std::vector<std::string> addresses;
    std::string current;
    // The extra trailing comma flushes the last token. Runs of separators produce no empty
    // entries, so "a@x,, b@y;" gives exactly two addresses.
    for (const char c : text + ",") {
        if (c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty())
                addresses.push_back(std::move(current));
            // Clearing gives the moved-from string a known empty state before the next address is
            // gathered.
            current.clear();
        } else {
            current += c;
        }
    }
    return addresses;
}

// A mailbox the sheet accepts: something on both sides of one "@".
bool isAddress(const std::string& text) {
    // Requires exactly one "@" that is neither first nor last: "a@b" passes; "@b", "a@" and
    // "a@b@c" fail. Nothing else about the address is checked.
    const auto at = text.find('@');
    return at != std::string::npos && at > 0 && at + 1 < text.size() &&
           text.find('@', at + 1) == std::string::npos;
}

// Turns every line end into CRLF: each CR is dropped and each LF gets a CR in front, so
// "a\r\nb\rc\n" becomes "a\r\nbc\r\n". A lone CR therefore joins its two lines.
std::string withCRLF(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            continue;
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
    return out;
}

// Base64 in lines of 76 characters, as mail wants it.
std::string base64Lines(const std::string& data) {
    const std::string encoded = foundation::Base64::encode(data);
    std::string lines;
    // A 100-character encoding gives one 76-character line and one 24-character line, each ending
    // in LF; withCRLF later makes these CRLF. Empty data gives no lines.
    for (std::size_t at = 0; at < encoded.size(); at += 76)
        lines += encoded.substr(at, 76) + "\n";
    return lines;
}

// A file name for a header: one safe path component without quotes or line breaks.
std::string attachmentName(const std::string& name) {
    std::string safe;
    // filename() keeps only the last path component. Quotes, backslashes and line breaks are
    // removed because the name sits inside a quoted header parameter. For example,
    // "../docs/a\"b.pdf" becomes "ab.pdf".
    for (const char c : std::filesystem::path(name).filename().string())
        if (c != '"' && c != '\\' && c != '\r' && c != '\n')
            safe += c;
    // A name that ends up empty (for example "dir/"), or is "." or "..", falls back to
    // "attachment".
    return safe.empty() || safe == "." || safe == ".." ? "attachment" : safe;
}

// The mails hold what the user typed into them.
[[maybe_unused]] const bool outboxIsPersonal = foundation::PersonalDataPlaces::add("outgoing mail", [] {
    return foundation::Container::shared().root() / MailComposeViewController::outboxFolder;
});

// The line under a mail's body that says what travels with it: the first file's name, how many
// more, and the size of them all.
std::string attachmentLine(const std::vector<MailComposeViewController::Attachment>& files) {
    // Callers must pass a non-empty list, since front() is read without a check. For three files
    // totalling 2048 bytes, with "a.pdf" first, the line is "Attached: a.pdf and 2 more files (2
    // KB)".
    std::size_t bytes = 0;
    for (const auto& file : files)
        bytes += file.data.size();
    std::string line = "Attached: " + attachmentName(files.front().fileName);
    if (files.size() == 2)
        line += " and 1 more file";
    else if (files.size() > 2)
        line += " and " + std::to_string(files.size() - 1) + " more files";
    // From 1,048,576 bytes up, the size shows megabytes with one decimal (1,572,864 bytes gives
    // "1.5 MB"). Below that it rounds up to whole kilobytes, so 1 byte shows "1 KB" and 0 bytes "0
    // KB".
    char size[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
    else
        std::snprintf(size, sizeof size, "%zu KB", (bytes + 1023) / 1024);
    return line + " (" + size + ")";
}

} // namespace

MailComposeViewController::MailComposeViewController() {
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
}

std::string MailComposeViewController::messageText() const {
    // The clock's time is cut down to a whole second and formatted in UTC with a fixed +0000 zone.
    const auto seconds =
        static_cast<std::time_t>(std::floor(foundation::Clock::shared().now().timeIntervalSince1970()));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    std::string text = "Date: " + std::string(date) + "\n";
    // A fixed sender on the reserved .invalid domain, since there is no account and the message
    // only goes to the outbox.
    text += "From: Morvane user <user@device.invalid>\n";
    text += "To: " + joined(recipients_) + "\n";
    text += "Subject: " + headerValue(subject_) + "\n";
    text += "MIME-Version: 1.0\n";
    const std::string plain = "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n";
    // The body always ends in a line break, so the next boundary line, or the end of the file,
    // starts on a line of its own.
    std::string body = body_;
    if (body.empty() || body.back() != '\n')
        body += '\n';
    // Without attachments the whole message is a single text/plain part directly after the
    // headers.
    if (attachments_.empty())
        return withCRLF(text + plain + body);
    // Base64 lines never hold "=_", so the boundary cannot occur inside a part.
    const std::string boundary = "=_morvane_part_boundary";
    // The blank line ends the message headers; the first part is the text body with its own
    // Content-Type header.
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
    text += "--" + boundary + "\n" + plain + body;
    // Each file becomes one base64 part. The same sanitised name goes into both the Content-Type
    // name and the Content-Disposition filename.
    for (const auto& file : attachments_) {
        const std::string name = attachmentName(file.fileName);
        text +=
            "--" + boundary + "\nContent-Type: " + headerValue(file.mimeType) + "; name=\"" + name + "\"\n";
        text += "Content-Disposition: attachment; filename=\"" + name + "\"\n";
        text += "Content-Transfer-Encoding: base64\n\n" + base64Lines(file.data);
    }
    // The closing delimiter, with its trailing "--", ends the multipart body.
    text += "--" + boundary + "--\n";
    // The CRLF conversion runs last, over the headers, body and base64 lines alike.
    return withCRLF(text);
}

void MailComposeViewController::addAttachmentData(std::string data, std::string mimeType,
                                                  std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

void MailComposeViewController::viewDidLoad() {
    ui::View& root = *view();
    const double width = root.bounds().width();
    auto bar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, width, 44});
    bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto item = std::make_shared<ui::NavigationItem>("New Message");
    // The buttons hold only a weak pointer, so the bar does not keep the controller alive. A press
    // after the controller is gone does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Wraps a member function as a button handler. The dynamic cast recovers this subclass from
    // the ViewController pointer that weak_from_this gives.
    const auto act = [weak](void (MailComposeViewController::*action)()) {
        return [weak, action](ui::BarButtonItem&) {
            if (auto self = std::dynamic_pointer_cast<MailComposeViewController>(weak.lock()))
                ((*self).*action)();
        };
    };
    item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel,
                                                                   act(&MailComposeViewController::cancel)));
    item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>("Send", ui::BarButtonItemStyle::Done,
                                                                    act(&MailComposeViewController::send)));
    bar->showItems(item, nullptr);
    root.addSubview(bar);
    // A field's caption on its left, as wide as its text; the field takes the rest of the line.
    const auto captioned = [&root, width](const char* caption, const char* name, double y) {
        auto label = std::make_shared<ui::Label>(ui::Rect{12, y + 3, 0, 24}, caption);
        label->setName(name);
        label->setFrame({12, y + 3, std::ceil(label->sizeThatFits({}).width), 24});
        root.addSubview(label);
        const double x = label->frame().maxX() + 4;
        return ui::Rect{x, y, width - 12 - x, 30};
    };
    // Rows sit at y = 49 and y = 82, below the 44-point navigation bar, 33 points apart.
    toField_ = std::make_shared<ui::TextField>(captioned("To:", "mailToLabel", 49));
    toField_->setName("mailTo");
    toField_->setText(joined(recipients_));
    toField_->setPlaceholder("Recipient's email address");
    toField_->traits().keyboardType = ui::KeyboardType::EmailAddress;
    toField_->traits().autocapitalization = ui::AutocapitalizationType::None;
    toField_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root.addSubview(toField_);
    subjectField_ = std::make_shared<ui::TextField>(captioned("Subject:", "mailSubjectLabel", 82));
    subjectField_->setName("mailSubject");
    subjectField_->setText(subject_);
    subjectField_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root.addSubview(subjectField_);
    // The body view runs from y = 120 to 12 points above the bottom, or 12 points above a 32-point
    // band kept for the attachment line.
    const double height = root.bounds().height();
    const double attachmentsHeight = attachments_.empty() ? 0 : 32;
    bodyView_ =
        std::make_shared<ui::TextView>(ui::Rect{12, 120, width - 24, height - 132 - attachmentsHeight});
    bodyView_->setName("mailBody");
    bodyView_->setFont(ui::Font::system(14));
    bodyView_->setText(body_);
    bodyView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root.addSubview(bodyView_);
    if (attachments_.empty())
        return;
    // The attachment line sits 12 points from the bottom. Its flexible top margin keeps it pinned
    // there when the view grows taller.
    auto attached = std::make_shared<ui::Label>(ui::Rect{12, height - 12 - 24, width - 24, 24},
                                                attachmentLine(attachments_));
    attached->setName("mailAttachments");
    attached->setFont(ui::Font::system(13));
    attached->setTextColor(ui::Color::darkGrayColor());
    attached->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    root.addSubview(attached);
}

void MailComposeViewController::send() {
    // Fields are read back only once the view has loaded. Before that, the values given to the
    // setters are used as they are, without any address check.
    if (toField_) {
        const auto addresses = addressesIn(toField_->text());
        if (addresses.empty() || !std::ranges::all_of(addresses, isAddress)) {
            // The alert tells "no address at all" apart from "something typed that is not an
            // address"; either way nothing is written and the sheet stays open.
            const bool none = addresses.empty();
            std::make_shared<ui::AlertView>(
                none ? "No Recipients" : "Invalid Address",
                none ? "Please add at least one recipient." : "Please check the recipients' email addresses.",
                std::weak_ptr<ui::AlertViewDelegate>(), "OK", std::vector<std::string>{})
                ->show();
            return;
        }
        // The parsed list replaces what the setters gave, so a To field reading "a@x; b@y" is
        // stored as two recipients.
        recipients_ = addresses;
    }
    if (subjectField_)
        subject_ = subjectField_->text();
    if (bodyView_)
        body_ = bodyView_->text();
    const auto folder = foundation::Container::shared().root() / outboxFolder;
    const auto second =
        static_cast<long long>(std::floor(foundation::Clock::shared().now().timeIntervalSince1970()));
    if (foundation::FileManager::createDirectories(folder)) {
        // Tries mail-<second>.eml, then mail-<second>-1.eml, and so on up to -999. Existing names
        // are skipped, but the first failed write ends the search.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const auto file = folder / ("mail-" + std::to_string(second) +
                                        (attempt ? "-" + std::to_string(attempt) : "") + ".eml");
            if (foundation::FileManager::fileExists(file))
                continue;
            // Mode 0600 keeps the message, which holds what the user typed, readable by the owner
            // only.
            if (foundation::FileManager::writeFileAtomically(file, messageText(), 0600)) {
                sent_ = file;
                finish(MailComposeResult::Sent);
                return;
            }
            break;
        }
    }
    // Reached when the folder cannot be made, the write fails, or all 1000 names are taken.
    foundation::Log::message("MailComposeViewController: the mail could not be written to the outbox");
    finish(MailComposeResult::Failed);
}

void MailComposeViewController::cancel() {
    finish(MailComposeResult::Cancelled);
}

void MailComposeViewController::finish(MailComposeResult result) {
    // The extra reference keeps the controller alive while onFinish or dismissal runs, even if
    // either drops every other owner.
    auto keepAlive = shared_from_this();
    if (onFinish)
        onFinish(*this, result);
    else
        dismissViewController(true);
}

} // namespace services
