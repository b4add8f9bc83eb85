#pragma once

#include "platform/ui/ViewController.h"

#include <any>
#include <memory>

class TarotReading;
class UserSpread;

// The new spread a reading's reader asks for, drawn on the tarot section's card picker with the
// template and deck of the reading's latest spread on the device, then sent to the reader by the
// picker: pushed on iPhone, presented with the card-picking master beside it on iPad. The one road
// of every screen that shows a reading (its conversation, however it was opened, and its pop-up);
// main thread only.
class ReadingNewSpread final {
  public:
    static constexpr char toShuffledDeckFromReading[] = "toShuffledDeckFromReading";

    ReadingNewSpread() = delete;

    // The tarot section's card picker (on iPad the split view that holds it). The app gives it once
    // its tarot scenes exist; screens made before then have no way to draw and show the reading's
    // page instead.
    static void setCardPicker(ui::ViewController::DestinationFactory picker);
    // Gives `screen` the segue into the card picker, when there is one to give.
    static void addSegue(ui::ViewController& screen);

    // For a reading whose reader asks for a new spread: performs the segue from `screen` with a
    // fresh draw of the reading's latest spread. Answers whether it did; when it did not (another
    // status, no segue, no spread of the reading on the device) the caller shows the reading's page.
    static bool draw(ui::ViewController& screen, const std::shared_ptr<TarotReading>& reading);
    // Hands the spread to draw (the segue's sender) and the reading to the card picker (or the iPad's
    // card-picking master) the segue leads to; any other destination is left alone.
    static void handOver(const std::shared_ptr<ui::ViewController>& destination, const std::any& sender,
                         const std::shared_ptr<TarotReading>& reading);

  private:
    // A fresh draw of the reading's latest spread on the device (same template and deck), or none.
    static std::shared_ptr<UserSpread> spreadToDraw(const std::shared_ptr<TarotReading>& reading);
};
