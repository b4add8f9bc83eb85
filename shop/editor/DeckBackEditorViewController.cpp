/*
 * Builds card backs on top of DeckPictureEditorViewController's cropping. A new back opens the
 * image-source prompt on its first appearance. Done cuts the crop to a JPEG, pictureCutOut keeps
 * it in backImage, and Save writes it through TarotDecks under a name that isNameTaken accepts. An
 * existing back hides the name field and offers Refresh, which lays each of the deck's table
 * cloths behind the picture in turn. On iPad the screen stays after Save or Cancel and a new back
 * is posted as userAddedNewBack; elsewhere the editor is left.
 */
#include "shop/editor/DeckBackEditorViewController.h"

#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/TarotTableCloth.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImageCropperView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "shop/editor/DeckEditorScreens.h"

void DeckBackEditorViewController::viewDidLoad() {
    deckGone = DeckEditorScreens::closeWhenUninstalled(*this, userDeck);
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    // Centres the 200-point-wide picture: a view 320 wide gives left 60, and the 240-wide name
    // field starts 20 further left, so both share one centre.
    const double left = (root.bounds().width() - 200) / 2;
    auto self = std::dynamic_pointer_cast<DeckBackEditorViewController>(shared_from_this());
    backNameTextBox = DeckEditorScreens::nameField("backNameTextBox");
    backNameTextBox->setFrame({left - 20, 12, 240, 32});
    backNameTextBox->setPlaceholder("Name of the new back");
    backNameTextBox->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                         ui::AutoresizingFlexibleRightMargin);
    backNameTextBox->setDelegate(self);
    root.addSubview(backNameTextBox);
    const ui::Rect pictureFrame{left, 56, 200, 320};
    backImageView = std::make_shared<ui::ImageView>(pictureFrame);
    backImageView->setName("backImageView");
    backImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    backImageView->layer().cornerRadius = 10;
    backImageView->layer().masksToBounds = true;
    backImageView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                       ui::AutoresizingFlexibleRightMargin);
    root.addSubview(backImageView);
    // The cropper covers exactly the picture's frame.
    addCropper(pictureFrame);
    cropper->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    // Starts with no cut-out picture and no cloth shown.
    backImage.reset();
    clothIndex = 0;
    if (!back) {
        setTitle("New Card Back");
        // The prompt waits for viewDidAppear, which clears the flag so the prompt is shown once.
        promptOnAppearance = true;
        return;
    }
    backNameTextBox->setText(back->name);
    backNameTextBox->setHidden(true);
    setTitle(back->name);
    backImageView->setImage(DeckBrowserScreens::pictureAt(userDeck->existingPicturePath(back->filename)));
    navigationItem()->setRightBarButtonItem(
        systemButton(ui::BarButtonSystemItem::Refresh, &DeckBackEditorViewController::refreshButtonPressed));
    if (!userDeck->tablecloths.empty()) {
        TarotTableCloth::layTheTableCloth(root, userDeck->tablecloths.front());
        // The first cloth is already laid, so the first Refresh shows the second one.
        clothIndex = 1;
    }
}

void DeckBackEditorViewController::viewDidAppear(bool animated) {
    DeckPictureEditorViewController::viewDidAppear(animated);
    if (promptOnAppearance) {
        promptOnAppearance = false;
        showImageSourcePrompt();
    }
}

void DeckBackEditorViewController::viewWillDisappear(bool animated) {
    DeckPictureEditorViewController::viewWillDisappear(animated);
    backNameTextBox->resignFirstResponder();
}

void DeckBackEditorViewController::refreshButtonPressed() {
    const auto& cloths = userDeck->tablecloths;
    if (cloths.empty()) {
        return;
    }
    // Wraps around: with 3 cloths, presses after the first lay cloths 1, 2, 0, 1 and so on.
    if (clothIndex >= cloths.size()) {
        clothIndex = 0;
    }
    TarotTableCloth::layTheTableCloth(*view(), cloths[clothIndex]);
    ++clothIndex;
}

void DeckBackEditorViewController::showCroppingButtons() {
    navigationItem()->setLeftBarButtonItem(
        systemButton(ui::BarButtonSystemItem::Cancel, &DeckBackEditorViewController::cancelButtonPressed));
    navigationItem()->setRightBarButtonItem(
        systemButton(ui::BarButtonSystemItem::Done, &DeckBackEditorViewController::cropperDoneButtonPressed));
}

void DeckBackEditorViewController::setPictureHidden(bool hidden) {
    backImageView->setHidden(hidden);
}

void DeckBackEditorViewController::cropperDoneButtonPressed() {
    auto crop = cropToSave();
    // Without a crop to save, the cropper stays open.
    if (!crop) {
        return;
    }
    endCropping();
    cutOutPicture(std::move(*crop), services::ImageFormat::JPEG);
    // Once the crop is done, the name comes next, and Save replaces Cancel on the left.
    backNameTextBox->becomeFirstResponder();
    navigationItem()->setLeftBarButtonItem(
        systemButton(ui::BarButtonSystemItem::Save, &DeckBackEditorViewController::saveNameButtonPressed));
}

void DeckBackEditorViewController::pictureCutOut(std::optional<std::string> jpeg) {
    backImage = std::move(jpeg);
    // None means the cut-out failed, and the previous picture in the view stays.
    if (!backImage) {
        DeckEditorScreens::tell("Card Back Not Saved",
                                "The card back could not be written. Please try again.");
        return;
    }
    backImageView->setImage(ui::Image::fromData(*backImage));
}

bool DeckBackEditorViewController::isNameTaken(const std::string& name) const {
    // Two names clash when they are equal or when their sanitised forms are equal.
    const std::string file = TarotDecks::sanitiseNameStringAlphaNumericOnly(name);
    for (const auto& existing : userDeck->cardBacks) {
        if (existing.name == name || TarotDecks::sanitiseNameStringAlphaNumericOnly(existing.name) == file) {
            return true;
        }
    }
    return false;
}

void DeckBackEditorViewController::refuseName() {
    DeckEditorScreens::tell(
        "Duplicate Name",
        "A Card Back, with the name you have entered, already exists. Please enter a unique name.");
    backNameTextBox->becomeFirstResponder();
}

void DeckBackEditorViewController::textFieldDidBeginEditing(ui::TextField&) {
    backNameEditBegan();
}

void DeckBackEditorViewController::backNameEditBegan() {
    // Naming before Done takes the crop as it stands.
    if (!back && !backImage && cropper && !cropper->isHidden()) {
        cropperDoneButtonPressed();
    }
}

void DeckBackEditorViewController::textFieldDidEndEditing(ui::TextField&) {
    backNameEditComplete();
}

bool DeckBackEditorViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    // False because the field has already been dismissed here, and no return is inserted.
    return false;
}

void DeckBackEditorViewController::backNameEditComplete() {
    // Existing backs keep their name, so only a new back's name is checked when editing ends.
    if (!back && isNameTaken(backNameTextBox->text())) {
        refuseName();
    }
}

void DeckBackEditorViewController::saveNameButtonPressed() {
    const std::string name = backNameTextBox->text();
    if (isNameTaken(name)) {
        refuseName();
        return;
    }
    // Save taken before the picture is cut out waits for it.
    if (saveOnceCutOut([this] { saveNameButtonPressed(); })) {
        // The button goes away while the cut-out is pending, so Save cannot be pressed twice.
        navigationItem()->setLeftBarButtonItem(nullptr);
        return;
    }
    // Without a picture or a name, nothing is written, and the steps below still end the edit.
    if (!back && backImage && !name.empty()) {
        // Keeping the returned back makes a later Save skip this write, as back is then set.
        back = TarotDecks::saveNewCardBack(*backImage, name, *userDeck);
        if (!back) {
            DeckEditorScreens::tell("Card Back Not Saved",
                                    "The card back could not be written. Please try again.");
            return;
        }
        if (DeckBrowserScreens::isPad()) {
            // On iPad the card back list stays beside the editor and reloads on this notification.
            foundation::NotificationCenter::defaultCenter().post(userAddedNewBack, *back);
        }
    }
    navigationItem()->setLeftBarButtonItem(nullptr);
    backNameTextBox->resignFirstResponder();
    if (cropper) {
        cropper->reset();
    }
    if (!DeckBrowserScreens::isPad()) {
        leaveEditor();
    }
}

void DeckBackEditorViewController::cancelButtonPressed() {
    backNameTextBox->resignFirstResponder();
    // Cancel drops any crop in progress; on iPad the screen then stays open.
    endCropping();
    if (!DeckBrowserScreens::isPad()) {
        leaveEditor();
    }
}
