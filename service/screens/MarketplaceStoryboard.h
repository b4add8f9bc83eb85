#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// The marketplace's scenes in code: the readers list with a reader's profile, introduction,
// testimonials and video, the packages list with its sort screen and a package's order screen, and
// the readers of a drawn spread with the profile it is ordered from, with the segues between them. A
// reader's shop decks open the deck shop's page; the drawing screens a reader's spreads start on (the
// question, the card picker and the forecast set-up) and the spread screen come from the factory the
// app hands in, by title.
// Main thread only.
class MarketplaceStoryboard final {
  public:
    using StandIn = std::function<std::shared_ptr<ui::ViewController>(const std::string& title)>;

    MarketplaceStoryboard() = delete;

    static std::shared_ptr<ui::ViewController> instantiateReadersList(const StandIn& standIn);
    // The readers list opened on its own: on iPad a split view to be presented, the list beside its
    // guide as in the tarot section, which its button titled `closeTitle` takes away.
    static std::shared_ptr<ui::ViewController> instantiateReadersHome(const StandIn& standIn,
                                                                      const std::string& closeTitle);
    static std::shared_ptr<ui::ViewController> instantiateReaderProfile(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiatePackagesList(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiatePackage(const StandIn& standIn);
    // The readers able to read a drawn spread (on iPad beside the tarot section's spread screen,
    // "Spread View" of the factory), and a reader's profile for it.
    static std::shared_ptr<ui::ViewController> instantiateSpreadReaders(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateSpreadReaderProfile();
    // The video screen, which a shop deck's page opens too.
    static std::shared_ptr<ui::ViewController> instantiateVideo();
    // The readings of a saved spread, leading to their conversations and to more readers.
    static std::shared_ptr<ui::ViewController> instantiateSpreadReadings(const StandIn& standIn);
};
