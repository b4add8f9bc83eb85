#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

// The scenes of the reader's desk and the segues between them: the clients list, a client's
// reading, the spread, the earlier readings and the card and numerology viewers. Stateless; main
// thread only.
class DeskStoryboard final {
  public:
    DeskStoryboard() = delete;

    static std::shared_ptr<ui::ViewController> instantiateClientsList();
    static std::shared_ptr<ui::ViewController> instantiateClientReading();
    static std::shared_ptr<ui::ViewController> instantiateClientSpread();
    static std::shared_ptr<ui::ViewController> instantiatePreviousReadings();
    static std::shared_ptr<ui::ViewController> instantiatePreviousReading();
};
