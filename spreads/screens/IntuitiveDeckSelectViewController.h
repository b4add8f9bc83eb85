#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>
#include <vector>

class TarotDeck;
namespace ui {
class Button;
}

// The intuitive deck choice: every installed deck once, face down in a shuffled grid; the deck of
// the card the user touches becomes the spread's deck, shown by its cover for half a second before
// the spread goes on to the card picker (on iPad the card-picking master hears of it). A shake
// offers to cancel or reshuffle. Main thread only.
class IntuitiveDeckSelectViewController : public ui::ViewController,
                                          public ui::DeclaredScreenUse,
                                          public ui::AlertViewDelegate,
                                          public UserSpreadReceiver {
  public:
    static constexpr const char* deckSelectedNotification = "SpreadDeckSelected";
    static constexpr double revealStep = 0.15;
    static constexpr double handOverDelay = 0.5;

    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    std::vector<std::shared_ptr<TarotDeck>> installedDecks;
    std::vector<std::shared_ptr<ui::Button>> cardButtons;
    bool animatedDeck = true;
    bool deckSelected = false;
    std::shared_ptr<UserSpread> userSpread;

    // The grid's card frames for `count` cards in an area of `width` x `height` points.
    static std::vector<ui::Rect> gridFrames(std::size_t count, double width, double height);

    // A step of drawing a spread.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void motionShakeEnded() override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void createDeckSelectView();
    void deckSelectedAction(std::size_t tag);
    void showDeckSelectedDelay();
    void reshuffle();

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  private:
    void revealCards();
};
