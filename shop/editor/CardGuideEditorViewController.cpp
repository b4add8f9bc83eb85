/*
 * Edits one card's general interpretation in a full-screen text view and writes it back through
 * UserDecks. Observer tokens tie each subscription to a stage of the screen's life: the uninstall
 * and keyboard watches begin at load, and the app-leaving save request is renewed at each
 * appearance. Disappearing drops the keyboard and save-request tokens, then saves, so leaving the
 * screen and the app leaving both end in saveGuide.
 */
#include "shop/editor/CardGuideEditorViewController.h"

#include "app/OpenEditors.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/ui/TextView.h"
#include "shop/editor/DeckEditorScreens.h"

void CardGuideEditorViewController::viewDidLoad() {
    deckGone = DeckEditorScreens::closeWhenUninstalled(*this, deck);
    setTitle(editCard ? editCard->name : "Card Guide");
    view()->setBackgroundColor(ui::Color::whiteColor());
    textBox = std::make_shared<ui::TextView>(view()->bounds().insetBy(8, 8));
    textBox->setName("textBox");
    textBox->setEditable(true);
    textBox->setFont(ui::Font::system(16));
    textBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    textBox->setText(editCard ? editCard->getGeneralInterpretation() : "");
    view()->addSubview(textBox);
    // A weak capture, so the keyboard observer never keeps a closed screen alive; the token in
    // keyboardShown ends the observation.
    keyboardShown = ui::Keyboard::addObserver(
        ui::Keyboard::didShowNotification,
        [weakSelf = weak_from_this()](const ui::Keyboard::Frames& keyboard) {
            if (const auto self = std::static_pointer_cast<CardGuideEditorViewController>(weakSelf.lock())) {
                self->slideUpTextView(keyboard);
            }
        });
}

void CardGuideEditorViewController::slideUpTextView(const ui::Keyboard::Frames& keyboard) {
    // Bottom insets equal to the keyboard height let the text scroll clear of the keyboard.
    const double height = ui::Keyboard::height(keyboard);
    const ui::EdgeInsets insets{0, 0, height, 0};
    textBox->setContentInset(insets);
    textBox->setScrollIndicatorInsets(insets);
    const ui::Rect frame = view()->frame();
    ui::Rect uncovered = frame;
    uncovered.size.height -= height;
    // Scrolls only when the frame, shortened by the keyboard height, no longer holds its own
    // origin.
    if (!uncovered.contains(frame.origin)) {
        textBox->scrollRectToVisible(frame, true);
    }
}

void CardGuideEditorViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    appLeaving = OpenEditors::onSaveRequest(*this, &CardGuideEditorViewController::saveGuide);
}

void CardGuideEditorViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    textBox->becomeFirstResponder();
}

void CardGuideEditorViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Dropping the tokens first keeps the app-leaving request from running saveGuide a second time
    // for a screen that is already going.
    keyboardShown.reset();
    appLeaving.reset();
    textBox->resignFirstResponder();
    saveGuide();
}

void CardGuideEditorViewController::saveGuide() {
    // A deck uninstalled meanwhile has no database left to keep the text.
    if (!editCard || !deck || !TarotDecks::getInstance().holdsDeck(*deck) ||
        UserDecks::updateCardGuideText(textBox->text(), *editCard, *deck)) {
        return;
    }
    DeckEditorScreens::tell("Guide Not Saved", "The card's guide text could not be written.");
}
