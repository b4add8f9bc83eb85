/*
 * Edits and sends the client's reply to a reading. The text view's delegate saves each non-empty
 * edit as the reading's draft, and so does leaving the screen. Send posts the text to the service
 * when the reading's status allows a reply. Keyboard observers, registered on appear and dropped
 * on disappear, inset the text. One progress overlay is shown across the request, and it is hidden
 * by whichever answer or completion callback arrives.
 */
#include "readings/screens/TarotReadingResponseViewController.h"

#include "app/PopUps.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/NavigationController.h"
#include "readings/TarotReading.h"
#include "service/ServiceRequest.h"

void TarotReadingResponseViewController::viewDidLoad() {
    const auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    textBox = std::make_shared<ui::TextView>(root->bounds());
    textBox->setName("replyText");
    textBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    textBox->setFont(ui::Font::system(17));
    // The screen is its own text view delegate, so textViewDidChange sees every edit.
    textBox->setDelegate(std::dynamic_pointer_cast<TarotReadingResponseViewController>(shared_from_this()));
    root->addSubview(textBox);
    sendButton = std::make_shared<ui::BarButtonItem>(
        "Send", ui::BarButtonItemStyle::Plain, [weakSelf = weak_from_this()](ui::BarButtonItem&) {
            if (const auto self =
                    std::static_pointer_cast<TarotReadingResponseViewController>(weakSelf.lock())) {
                self->submitButton();
            }
        });
    navigationItem()->setRightBarButtonItem(sendButton);
    // Without a reading the editor starts empty. submitButton then treats the status as
    // Purchasing, which matches no reply status, so Send does nothing.
    if (!reading) {
        return;
    }
    if (reading->savedReply) {
        textBox->setText(*reading->savedReply);
    }
    navigationItem()->setTitle(reading->readingStatusString());
}

void TarotReadingResponseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The observers are registered on each appearance and released in viewWillDisappear, so a
    // hidden editor does not react to the keyboard.
    registerForKeyboardNotifications();
    textBox->becomeFirstResponder();
}

void TarotReadingResponseViewController::registerForKeyboardNotifications() {
    const auto weakSelf = weak_from_this();
    const auto self = [weakSelf] {
        return std::static_pointer_cast<TarotReadingResponseViewController>(weakSelf.lock());
    };
    keyboardShown =
        ui::Keyboard::addObserver(ui::Keyboard::didShowNotification, [self](const auto& keyboard) {
            if (const auto editor = self()) {
                editor->keyboardWasShown(keyboard);
            }
        });
    keyboardHiding = ui::Keyboard::addObserver(ui::Keyboard::willHideNotification, [self](const auto&) {
        if (const auto editor = self()) {
            editor->keyboardWillBeHidden();
        }
    });
}

void TarotReadingResponseViewController::keyboardWasShown(const ui::Keyboard::Frames& keyboard) {
    // Only the bottom inset grows, by the keyboard's height, so the end of the text can scroll
    // clear of it.
    const ui::EdgeInsets insets{0, 0, ui::Keyboard::height(keyboard), 0};
    textBox->setContentInset(insets);
    textBox->setScrollIndicatorInsets(insets);
}

void TarotReadingResponseViewController::keyboardWillBeHidden() {
    textBox->setContentInset({});
    textBox->setScrollIndicatorInsets({});
}

// Leaving with an empty text keeps an earlier draft as it was.
void TarotReadingResponseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    keyboardShown.reset();
    keyboardHiding.reset();
    // Saving only non-empty text keeps an emptied editor from wiping the stored draft.
    if (reading && !textBox->text().empty()) {
        reading->keepReply(textBox->text());
    }
    stopAnimation();
}

void TarotReadingResponseViewController::textViewDidChange(ui::TextView& textView) {
    if (reading && !textView.text().empty()) {
        reading->keepReply(textView.text());
    }
}

void TarotReadingResponseViewController::submitButton() {
    // Any other status, for example a reply the reader is still working on, ignores the press.
    const unsigned status = reading ? reading->status : ReadingStatus::Purchasing;
    if (status == ReadingStatus::QuestionRequired || status == ReadingStatus::Read ||
        status == ReadingStatus::AdditionalInformation) {
        submitClientReply(textBox->text());
    }
}

// The credentials are read from the account at each send, so a retry after an error sends them again.
void TarotReadingResponseViewController::submitClientReply(const std::string& text) {
    // An over-long reply is not sent: the pop-up explains the limit and the editor keeps its text
    // and keyboard.
    if (!ServiceRequest::fitsInOneMessage(text)) {
        PopUps::popUpWithTitle("Reply Too Long", ServiceRequest::tooLongText(text));
        return;
    }
    const auto weakSelf = std::weak_ptr<TarotReadingResponseViewController>(
        std::static_pointer_cast<TarotReadingResponseViewController>(shared_from_this()));
    ServiceRequest("reading", "reply")
        .add("reading_id", std::to_string(reading->webid))
        .add("question", text)
        .send(
            [weakSelf](const foundation::Json& answer) {
                if (const auto self = weakSelf.lock()) {
                    self->parseClientReplyResponse(answer);
                }
            },
            [weakSelf](const services::HttpError& failure) {
                if (const auto self = weakSelf.lock()) {
                    self->failedToSend(failure);
                }
            },
            [weakSelf] {
                if (const auto self = weakSelf.lock()) {
                    self->stopAnimation();
                }
            });
    // The keyboard is dismissed only once the request has gone out, then the overlay covers the
    // editor until an answer arrives.
    textBox->resignFirstResponder();
    startAnimation("Submitting Response");
}

void TarotReadingResponseViewController::parseClientReplyResponse(const foundation::Json& answer) {
    stopAnimation();
    const std::string status = ServiceRequest::status(answer);
    // With "nochange" the editor stays open with its text and nothing is shown.
    if (status == "nochange") {
        return;
    }
    if (status != "ok") {
        PopUps::popUpWithTitle(status, ServiceRequest::error(answer));
        return;
    }
    reading->updateWithAttributes(foundation::jsonMember(answer, "reading"));
    // The draft is cleared explicitly because textViewDidChange and viewWillDisappear never save
    // empty text.
    textBox->setText("");
    reading->keepReply("");
    // The pop is queued on the main queue and skipped if the screen is gone by then.
    foundation::DispatchQueue::main([weakSelf = weak_from_this()] {
        if (const auto self = std::static_pointer_cast<TarotReadingResponseViewController>(weakSelf.lock())) {
            self->close();
        }
    });
}

// A refusal leaves the reply in the editor to be mended; a lost connection keeps it for later.
void TarotReadingResponseViewController::failedToSend(const services::HttpError& failure) {
    stopAnimation();
    if (const auto refusal = ServiceRequest::refusalText(failure)) {
        PopUps::popUpWithTitle("Reply Refused", *refusal);
        return;
    }
    PopUps::popUpWithTitle("Connection Failed", "Please try again later...");
    // Closing runs viewWillDisappear, which saves the unsent text as the draft.
    close();
}

void TarotReadingResponseViewController::close() {
    // Outside a navigation controller, close leaves the screen in place.
    if (const auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void TarotReadingResponseViewController::startAnimation(const std::string& label) {
    ui::ProgressOverlay::showWaitingOn(*view(), HUD, label, "Please wait");
}

void TarotReadingResponseViewController::stopAnimation() {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
}
