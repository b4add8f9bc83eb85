#pragma once

#include "shop/editor/DeckPictureEditorViewController.h"

#include <memory>

class TarotDeck;
namespace ui {
class ImageView;
}

// The deck cover editor: the deck's cover picture, chosen and cropped like a card's and written
// over the cover file (a JPEG at full quality). Main thread only.
class DeckCoverEditorViewController : public DeckPictureEditorViewController {
  public:
    static constexpr const char* deckCoverEditComplete = "DeckCoverEditComplete";

    std::shared_ptr<TarotDeck> userDeck;
    std::shared_ptr<ui::ImageView> coverImage;

    void setUserDeck(std::shared_ptr<TarotDeck> deck) { userDeck = std::move(deck); }

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    void handleSingleTap();
    void saveButtonPressed() override;
    void cancelButtonPressed() override;

  protected:
    void imageSourceCancelled() override {}
    void setPictureHidden(bool hidden) override;

  private:
    void showCover();
};
