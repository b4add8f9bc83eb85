#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// The scenes of the deck editor and their segues: the creator list, the editor home, the suite,
// card and cover editors, and on iPad the deck and suite panes beside them, with the card and
// cloth, back and cover editors in the detail pane.
class DeckEditorStoryboard final {
  public:
    DeckEditorStoryboard() = delete;

    static std::shared_ptr<ui::ViewController> instantiateDeckCreatorHome();
    static std::shared_ptr<ui::ViewController> instantiateDeckEditHome();
    static std::shared_ptr<ui::ViewController> instantiateSuiteEditor();
    // The guide editor the card viewer opens for a card of a user deck (iPhone).
    static std::shared_ptr<ui::ViewController> instantiateCardGuideEditor();
    // The controller a segue hands over to: an editor shown in the iPad detail pane sits in a
    // navigation controller of its own, for its bar.
    static std::shared_ptr<ui::ViewController>
    editorIn(const std::shared_ptr<ui::ViewController>& destination);
};
