/*
 * Runs the deck cover editor: a centred 200 by 320 cover picture that opens the image source
 * prompt on tap, with the cropper over the same frame. A saved crop is written over the deck's
 * cover file asynchronously. The new picture is shown if the editor still exists, and on iPad
 * deckCoverEditComplete is posted so the deck edit home can reload its rows. userDeck must be set
 * before the view loads for the cover to show; without it the placeholder appears.
 */
#include "shop/editor/DeckCoverEditorViewController.h"

#include "decks/TarotDeck.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImageCropperView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "shop/editor/DeckEditorScreens.h"

void DeckCoverEditorViewController::viewDidLoad() {
    deckGone = DeckEditorScreens::closeWhenUninstalled(*this, userDeck);
    foundation::Analytics::shared().screen("Deck Cover Editor");
    setTitle("Deck Cover");
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    const double width = 200;
    // Centred across the view: on a 320-wide view the cover starts at x 60, 30 points from the
    // top.
    const ui::Rect frame{(root.bounds().width() - width) / 2, 30, width, 320};
    coverImage = std::make_shared<ui::ImageView>(frame);
    coverImage->setName("coverImage");
    coverImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    coverImage->layer().cornerRadius = 10;
    coverImage->layer().masksToBounds = true;
    coverImage->setUserInteractionEnabled(true);
    coverImage->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    // Held weakly so the tap recognizer does not keep the editor alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    coverImage->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak](ui::GestureRecognizer&) {
            if (auto screen = std::dynamic_pointer_cast<DeckCoverEditorViewController>(weak.lock())) {
                screen->handleSingleTap();
            }
        }));
    root.addSubview(coverImage);
    addCropper(frame);
    cropper->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    showCover();
}

void DeckCoverEditorViewController::showCover() {
    coverImage->setImage(DeckBrowserScreens::pictureAt(
        userDeck ? userDeck->existingPicturePath(userDeck->cover) : std::filesystem::path{},
        "cardplaceholder.png"));
}

void DeckCoverEditorViewController::handleSingleTap() {
    showImageSourcePrompt("Choose the source for the image you want to use as your deck cover");
}

void DeckCoverEditorViewController::setPictureHidden(bool hidden) {
    coverImage->setHidden(hidden);
}

void DeckCoverEditorViewController::saveButtonPressed() {
    auto crop = cropToSave();
    if (!crop) {
        return;
    }
    endCropping();
    // With no deck or no cover path the crop is dropped after cropping ends, and the cover is left
    // as it was.
    auto file = userDeck ? userDeck->picturePath(userDeck->cover) : std::filesystem::path{};
    if (file.empty()) {
        return;
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    writePicture(std::move(*crop), *userDeck, file, [weak](std::shared_ptr<ui::Image> picture) {
        // A failed write changes nothing: the old cover stays and no notification is posted.
        if (!picture) {
            return;
        }
        if (auto self = std::dynamic_pointer_cast<DeckCoverEditorViewController>(weak.lock())) {
            self->coverImage->setImage(std::move(picture));
        }
        // Posted even if the editor has gone, so the deck edit home still clears editingDeckCover
        // and reloads.
        if (DeckBrowserScreens::isPad()) {
            foundation::NotificationCenter::defaultCenter().post(deckCoverEditComplete);
        }
    });
}

void DeckCoverEditorViewController::cancelButtonPressed() {
    endCropping();
    if (!DeckBrowserScreens::isPad()) {
        leaveEditor();
    }
}
