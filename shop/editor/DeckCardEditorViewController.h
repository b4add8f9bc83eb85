#pragma once

#include "decks/TarotSuite.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shop/editor/DeckPictureEditorViewController.h"

#include <memory>

class TarotCard;
class TarotDeck;
namespace ui {
class ActivityIndicatorView;
class ImageView;
class TextField;
} // namespace ui

// The card editor: one card of a user deck, its name and its picture. A saved picture replaces
// the card's picture file (a JPEG at full quality) and may complete the deck. Main thread only.
class DeckCardEditorViewController : public DeckPictureEditorViewController, public ui::TextFieldDelegate {
  public:
    static constexpr const char* userChangedCardAttribute = "userChangedCardAttribute";

    std::shared_ptr<TarotDeck> userDeck;
    TarotSuite suite;
    std::shared_ptr<TarotCard> card;
    std::shared_ptr<ui::ImageView> tarotCardImage;
    // Spins over the picture while a saved one is written.
    std::shared_ptr<ui::ActivityIndicatorView> savingIndicator;
    std::shared_ptr<ui::TextField> cardNameTextBox;

    void setUserDeck(std::shared_ptr<TarotDeck> deck) { userDeck = std::move(deck); }
    void setSuite(TarotSuite value) { suite = std::move(value); }
    void setCard(std::shared_ptr<TarotCard> value) { card = std::move(value); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    void cardNameEditComplete();
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    void saveButtonPressed() override;
    void cancelButtonPressed() override;

  protected:
    void setPictureHidden(bool hidden) override;

  private:
    foundation::ObserverToken appLeaving;
    void showPicture();
    void announceChange();
    bool promptOnAppearance = false;
};
