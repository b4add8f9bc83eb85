#pragma once

#include "platform/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ui {
class TextField;
class TextView;
} // namespace ui

namespace services {

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// The mail compose sheet: recipients, subject and a plain-text body the app fills in, which the
// user may change before Send or Cancel. This machine sends no mail: a sent mail is written as a
// standard message file (.eml, UTF-8 text) into the container's "Outbox" folder. The finish
// callback hears the result; the presenter dismisses the sheet. Main thread only.
class MailComposeViewController : public ui::ViewController {
  public:
    static constexpr const char* outboxFolder = "Outbox";

    // Whether mail can be sent: always, since the outbox takes it.
    static bool canSendMail() { return true; }

    MailComposeViewController();

    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setToRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    void setMessageBody(std::string body) { body_ = std::move(body); }
    // A file sent with the mail; its name is reduced to one safe file name in the message.
    void addAttachmentData(std::string data, std::string mimeType, std::string fileName);
    struct Attachment {
        std::string data;
        std::string mimeType;
        std::string fileName;
    };
    const std::vector<Attachment>& attachments() const { return attachments_; }
    const std::string& subject() const { return subject_; }
    const std::vector<std::string>& toRecipients() const { return recipients_; }
    const std::string& messageBody() const { return body_; }
    // The message file of the last Send; empty before.
    const std::filesystem::path& sentFile() const { return sent_; }

    std::function<void(MailComposeViewController&, MailComposeResult)> onFinish;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    // Refused, with an alert, while the To field holds no address or one that is not an address.
    void send();
    void cancel();

    // The message as a file: headers (line breaks removed from their values), a blank line and the
    // body, with CRLF line ends; with attachments, a MIME multipart message whose parts after the
    // text are the files in base64.
    std::string messageText() const;

  private:
    void finish(MailComposeResult result);

    std::string subject_;
    std::vector<std::string> recipients_;
    std::string body_;
    std::vector<Attachment> attachments_;
    std::filesystem::path sent_;
    std::shared_ptr<ui::TextField> toField_;
    std::shared_ptr<ui::TextField> subjectField_;
    std::shared_ptr<ui::TextView> bodyView_;
};

} // namespace services
