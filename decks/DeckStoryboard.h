#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The scenes of the decks subsystem that other subsystems open, with their segues: the card viewer
// with its full-screen card and bookmark page (iPhone), and the iPad variants a host puts in its
// detail pane. Screens of later subsystems (the deck editor's guide editor) come from `standIn`.
class DeckStoryboard final {
  public:
    // A titled screen standing for one that another part of the app will bring.
    using StandIn = std::function<std::shared_ptr<ui::ViewController>(const std::string& title)>;

    DeckStoryboard() = delete;

    static std::shared_ptr<ui::ViewController> instantiateCardDetail(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateCardFullScreenDetail();
    static std::shared_ptr<ui::ViewController> instantiateBookmarkPage();
};
