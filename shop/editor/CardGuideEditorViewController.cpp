#include "shop/editor/CardGuideEditorViewController.h"

#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/UserDecks.h"
#include "platform/ui/TextView.h"
#include "shop/editor/DeckEditorScreens.h"

void CardGuideEditorViewController::viewDidLoad() {
    setTitle(editCard ? editCard->name : "Card Guide");
    view()->setBackgroundColor(ui::Color::whiteColor());
    textBox = std::make_shared<ui::TextView>(view()->bounds().insetBy(8, 8));
    textBox->setName("textBox");
    textBox->setEditable(true);
    textBox->setFont(ui::Font::system(16));
    textBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    textBox->setText(editCard ? editCard->getGeneralInterpretation() : "");
    view()->addSubview(textBox);
}

void CardGuideEditorViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    textBox->becomeFirstResponder();
}

void CardGuideEditorViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    textBox->resignFirstResponder();
    if (!editCard || !deck || UserDecks::updateCardGuideText(textBox->text(), *editCard, *deck)) {
        return;
    }
    DeckEditorScreens::tell("Guide Not Saved", "The card's guide text could not be written.");
}
