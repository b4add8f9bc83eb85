#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class TarotDeck;
namespace ui {
class ScrollView;
}

// iPad detail pane beside the Decks home: under its title and a line saying what to do, the covers
// of every installed deck in a scrolling grid, by genre and then deck id. A tapped cover asks the Decks home
// for that deck's page
// ("InstalledDeckDetailRequested"). Built once; main thread only.
class InstalledDecksDetailViewController : public ui::ViewController {
  public:
    static constexpr double coverWidth = 123;
    static constexpr double coverHeight = 210;

    std::shared_ptr<ui::ScrollView> scrollableView;
    // The decks in the order of their covers.
    std::vector<std::shared_ptr<TarotDeck>> decks;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void handleSingleTap(std::size_t index) const;
};
