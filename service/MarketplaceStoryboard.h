#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// The marketplace's scenes in code: the readers list with a reader's profile, introduction,
// testimonials and video, the packages list with its sort screen and a package's order screen, and
// the readers of a drawn spread with the profile it is ordered from, with the segues between them. Screens of
// other parts of the app that these lead to (the reader's spreads and decks, a reading's web page) come from
// the stand-in factory. Main thread only.
class MarketplaceStoryboard final {
  public:
    using StandIn = std::function<std::shared_ptr<ui::ViewController>(const std::string& title)>;

    MarketplaceStoryboard() = delete;

    static std::shared_ptr<ui::ViewController> instantiateReadersList(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateReaderProfile(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiatePackagesList(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiatePackage(const StandIn& standIn);
    // The readers able to read a drawn spread, and a reader's profile for it.
    static std::shared_ptr<ui::ViewController> instantiateSpreadReaders();
    static std::shared_ptr<ui::ViewController> instantiateSpreadReaderProfile();
    // The readings of a saved spread, leading to their conversations and to more readers.
    static std::shared_ptr<ui::ViewController> instantiateSpreadReadings();
};
