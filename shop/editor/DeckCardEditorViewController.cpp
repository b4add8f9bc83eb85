/*
 * Builds and runs the card editor: a centred name field above a card-sized picture that opens the
 * image source prompt when tapped, with a spinner and the cropper over the same frame. Name edits
 * go through UserDecks::changeCardName, and the field is rolled back when that refuses. A cropped
 * picture is written to the card's picture file asynchronously; afterwards the deck is marked
 * updated and the new picture is shown only if the same card is still open. On iPad each accepted
 * change is posted as userChangedCardAttribute.
 */
#include "shop/editor/DeckCardEditorViewController.h"

#include "app/OpenEditors.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/TarotTableCloth.h"
#include "decks/UserDecks.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImageCropperView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "shop/editor/DeckEditorScreens.h"

namespace {

// The card's picture: the size of a card, 5 by 8.
constexpr double pictureWidth = 200;
constexpr double pictureHeight = 320;

} // namespace

void DeckCardEditorViewController::viewDidLoad() {
    // Closes this editor if its deck is uninstalled while it is open; the returned token is kept
    // in deckGone.
    deckGone = DeckEditorScreens::closeWhenUninstalled(*this, userDeck);
    // A name typed without Return is kept when the app goes away too.
    appLeaving = OpenEditors::onSaveRequest(*this, &DeckCardEditorViewController::cardNameEditComplete);
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    const ui::Rect bounds = root.bounds();
    // Offset that centres the 200-point picture: on a 320-wide view it is 60, so the name field
    // starts at 40 and is 240 wide.
    const double left = (bounds.width() - pictureWidth) / 2;
    // A shared pointer to this screen, needed to make it the field's delegate and to give the tap
    // handler a weak reference.
    auto self = std::dynamic_pointer_cast<DeckCardEditorViewController>(shared_from_this());

    cardNameTextBox = std::make_shared<ui::TextField>(ui::Rect{left - 20, 12, pictureWidth + 40, 32});
    cardNameTextBox->setName("cardNameTextBox");
    cardNameTextBox->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    cardNameTextBox->setTextAlignment(ui::TextAlignment::Center);
    cardNameTextBox->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                         ui::AutoresizingFlexibleRightMargin);
    cardNameTextBox->setDelegate(self);
    root.addSubview(cardNameTextBox);

    const ui::Rect pictureFrame{left, 56, pictureWidth, pictureHeight};
    tarotCardImage = std::make_shared<ui::ImageView>(pictureFrame);
    tarotCardImage->setName("tarotCardImage");
    tarotCardImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    tarotCardImage->layer().cornerRadius = 10;
    tarotCardImage->layer().masksToBounds = true;
    tarotCardImage->setUserInteractionEnabled(true);
    tarotCardImage->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                        ui::AutoresizingFlexibleRightMargin);
    // The tap handler holds the screen weakly, so the picture's recognizer does not keep the
    // editor alive.
    std::weak_ptr<DeckCardEditorViewController> weak = self;
    tarotCardImage->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) {
                screen->showImageSourcePrompt();
            }
        }));
    root.addSubview(tarotCardImage);
    savingIndicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
    savingIndicator->setName("savingIndicator");
    // Centred on the picture and resized with it, so the spinner stays over the picture when the
    // view's width changes.
    savingIndicator->setCenter(tarotCardImage->center());
    savingIndicator->setAutoresizingMask(tarotCardImage->autoresizingMask());
    root.addSubview(savingIndicator);
    // The cropper is given the picture's frame, and is kept centred the same way below.
    addCropper(pictureFrame);
    cropper->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);

    if (card) {
        cardNameTextBox->setText(card->name);
        setTitle(card->name);
    }
    // Called here so promptOnAppearance is set before the first viewDidAppear.
    showPicture();
    // Only the deck's first table cloth, if there is one, is laid behind the editor.
    if (userDeck && !userDeck->tablecloths.empty()) {
        TarotTableCloth::layTheTableCloth(root, userDeck->tablecloths.front());
    }
}

void DeckCardEditorViewController::viewDidAppear(bool animated) {
    DeckPictureEditorViewController::viewDidAppear(animated);
    // A card without a picture asks for one as soon as the editor is shown, once.
    if (promptOnAppearance) {
        promptOnAppearance = false;
        showImageSourcePrompt();
    }
}

void DeckCardEditorViewController::showPicture() {
    // With no card, an empty path or a missing file, the placeholder is shown and the editor will
    // ask for a picture when it appears.
    auto file = card ? card->picturePath() : std::filesystem::path{};
    bool exists = !file.empty() && foundation::FileManager::fileExists(file);
    tarotCardImage->setImage(
        DeckBrowserScreens::pictureAt(exists ? file : std::filesystem::path{}, "cardplaceholder.png"));
    promptOnAppearance = !exists;
}

void DeckCardEditorViewController::textFieldDidEndEditing(ui::TextField&) {
    cardNameEditComplete();
}

bool DeckCardEditorViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    // Returning false skips the field's own Return handling. Resigning ends editing, which reaches
    // textFieldDidEndEditing and stores the name.
    return false;
}

void DeckCardEditorViewController::cardNameEditComplete() {
    // With no card or deck, or unchanged text, nothing is written. This lets end-of-editing and
    // the app's save request both call it without storing the name twice.
    if (!card || !userDeck || cardNameTextBox->text() == card->name) {
        return;
    }
    // On refusal, the card and title keep the old name and the field shows it again.
    if (!UserDecks::changeCardName(cardNameTextBox->text(), *card, *userDeck)) {
        cardNameTextBox->setText(card->name);
        return;
    }
    card->name = cardNameTextBox->text();
    setTitle(card->name);
    announceChange();
}

void DeckCardEditorViewController::setPictureHidden(bool hidden) {
    tarotCardImage->setHidden(hidden);
}

void DeckCardEditorViewController::saveButtonPressed() {
    // With no crop to keep, nothing happens and cropping is not ended.
    auto crop = cropToSave();
    if (!crop) {
        return;
    }
    endCropping();
    auto file = card ? card->picturePath() : std::filesystem::path{};
    // Without a picture file or a deck nothing is written; since cropping has just ended, the
    // current picture is shown again.
    if (file.empty() || !userDeck) {
        showPicture();
        return;
    }
    // The old picture stays under a spinner until the new one is written.
    savingIndicator->startAnimating();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    writePicture(std::move(*crop), *userDeck, file,
                 [weak, deck = userDeck, shown = card](std::shared_ptr<ui::Image> picture) {
                     if (picture) {
                         // A written picture marks the deck updated whether or not the editor
                         // still exists.
                         TarotDecks::getInstance().userDeckUpdated(deck);
                     }
                     auto self = std::dynamic_pointer_cast<DeckCardEditorViewController>(weak.lock());
                     if (!self) {
                         return;
                     }
                     self->savingIndicator->stopAnimating();
                     // If writing failed, or the editor now shows another card, the current card's
                     // stored picture is reloaded instead.
                     if (!picture || self->card != shown) {
                         self->showPicture();
                         return;
                     }
                     self->tarotCardImage->setImage(std::move(picture));
                     self->announceChange();
                 });
}

void DeckCardEditorViewController::cancelButtonPressed() {
    endCropping();
    // On iPad the editor stays in its pane after cancel; elsewhere it is left.
    if (!DeckBrowserScreens::isPad()) {
        leaveEditor();
    }
}

void DeckCardEditorViewController::announceChange() {
    // Only on iPad, where the panes beside the editor listen for this name with the card as
    // object.
    if (DeckBrowserScreens::isPad()) {
        foundation::NotificationCenter::defaultCenter().post(userChangedCardAttribute, card);
    }
}
