#pragma once

#include "decks/CardGuideEditing.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class TextView;
}

// The card guide editor: a user deck's card's general interpretation, written back to the deck's
// database whenever the editor goes away or the app does; there is no separate save or cancel.
// Main thread only.
class CardGuideEditorViewController : public ui::ViewController,
                                      public ui::DeclaredScreenUse,
                                      public CardGuideEditing {
  public:
    std::shared_ptr<ui::TextView> textBox;
    std::shared_ptr<TarotCard> editCard;
    std::shared_ptr<TarotDeck> deck;

    void setEditCard(std::shared_ptr<TarotCard> card) override { editCard = std::move(card); }
    void setDeck(std::shared_ptr<TarotDeck> value) override { deck = std::move(value); }

    // Every screen of the deck editor is work in progress.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    // Keeps the end of the text above the keyboard.
    void slideUpTextView(const ui::Keyboard::Frames& keyboard);

  private:
    void saveGuide();

    foundation::ObserverToken keyboardShown;
    foundation::ObserverToken appLeaving;
    foundation::ObserverToken deckGone;
};
