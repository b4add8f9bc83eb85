#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/services/HttpClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TarotReading;

// The client's reply to the reader: an answer to a question (status 2) or a reply to the
// interpretation or to additional information (4 and 6), sent with "Send". The unsent text is kept
// with the reading as it is typed, so it comes back when the editor opens again, after a relaunch
// too. Main thread only.
class TarotReadingResponseViewController final : public ui::ViewController, public ui::TextViewDelegate {
  public:
    void setReading(std::shared_ptr<TarotReading> replied) { reading = std::move(replied); }

    std::shared_ptr<ui::TextView> textBox;
    std::shared_ptr<ui::BarButtonItem> sendButton;

    void submitButton();
    void submitClientReply(const std::string& text);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void textViewDidChange(ui::TextView& textView) override;

    // Keep the end of the text above the keyboard while it is up.
    void registerForKeyboardNotifications();
    void keyboardWasShown(const ui::Keyboard::Frames& keyboard);
    void keyboardWillBeHidden();

  private:
    void parseClientReplyResponse(const foundation::Json& answer);
    void failedToSend(const services::HttpError& failure);
    void startAnimation(const std::string& label);
    void stopAnimation();
    void close();

    std::shared_ptr<TarotReading> reading;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    foundation::ObserverToken keyboardShown;
    foundation::ObserverToken keyboardHiding;
};
