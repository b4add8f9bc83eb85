#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

class TarotReading;

// Stand-in for the conversation pop-up of one online reading until the readings arrive: the
// reading's title and reader, with a button that closes it. The app wraps it in a navigation controller to
// present it. Main thread only.
class ReadingPopUpViewController : public ui::ViewController {
  public:
    ReadingPopUpViewController();

    void setReading(std::shared_ptr<TarotReading> reading) { this->reading = std::move(reading); }
    const std::shared_ptr<TarotReading>& getReading() const { return reading; }

    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::Label> readingLabel;

    void viewDidLoad() override;

  private:
    std::shared_ptr<TarotReading> reading;
};
