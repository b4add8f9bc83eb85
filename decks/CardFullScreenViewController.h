#pragma once

#include "decks/CardSwipeRing.h"
#include "platform/ui/ViewController.h"

#include <memory>

class TarotCard;
namespace ui {
class GestureRecognizer;
class ImageView;
} // namespace ui

// One card's picture as large as the iPhone allows, over its deck's table cloth; swipes show the
// same card in the other installed decks (always upright) and a tap goes back. The iPad's variant
// in a host's detail pane derives from it. Made per showing; main thread only.
class CardFullScreenViewController : public ui::ViewController {
  public:
    void setViewCard(std::shared_ptr<TarotCard> card) { viewCard = std::move(card); }

    std::shared_ptr<TarotCard> viewCard;
    std::unique_ptr<CardSwipeRing> cardCollection;
    std::size_t viewedIndex = 0;
    std::shared_ptr<ui::GestureRecognizer> leftSwipeGestureRecognizer;
    std::shared_ptr<ui::GestureRecognizer> rightSwipeGestureRecognizer;
    std::shared_ptr<ui::ImageView> fullScreenImgView;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
        return ui::InterfaceOrientation::Portrait;
    }

    virtual void handleSingleTap();
    void leftSwipeScreen();
    void rightSwipeScreen();

  protected:
    // The picture's view, placed on the screen; the iPad variant adds its bar.
    virtual std::shared_ptr<ui::ImageView> makeImageView();
    virtual std::string analyticsName() const { return "Card Full Screen (iPhone): "; }

  private:
    void slideInNextCardImage(std::size_t index);
};
