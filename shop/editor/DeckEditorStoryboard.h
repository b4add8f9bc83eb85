#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The scenes of the deck editor and their segues: the creator list, the editor home, the suite,
// card and cover editors, and on iPad the deck and suite panes beside them, with the card and
// cover editors in the detail pane. Screens not made yet come from `standIn`.
class DeckEditorStoryboard final {
  public:
    using StandIn = std::function<std::shared_ptr<ui::ViewController>(const std::string& title)>;

    DeckEditorStoryboard() = delete;

    static std::shared_ptr<ui::ViewController> instantiateDeckCreatorHome(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateDeckEditHome(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateSuiteEditor();
    // The controller a segue hands over to: an editor shown in the iPad detail pane sits in a
    // navigation controller of its own, for its bar.
    static std::shared_ptr<ui::ViewController>
    editorIn(const std::shared_ptr<ui::ViewController>& destination);
};
