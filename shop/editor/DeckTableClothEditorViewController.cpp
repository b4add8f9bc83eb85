/*
 * Edits a user deck's table cloth: an existing one, laid on the screen with a sample card, or a
 * new one made from a solid colour or a picture, then given a font colour and a name.
 * `clothStatus` follows the steps, Start, ChoosingColour or ChoosingPicture, ChoosingFont, Naming,
 * and Start again once saved; viewDidAppear resumes from it and setSelectedColor reads it to know
 * what a picked colour changes. The source, font and name alerts, told apart by tag, come to
 * otherAlertDismissed. A picture is tiled as it is or cropped and cut out as a PNG, and a name
 * given before the cut-out is ready waits for it.
 */
#include "shop/editor/DeckTableClothEditorViewController.h"

#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImageCropperView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "shop/editor/ColorPickerViewController.h"
#include "shop/editor/DeckEditorScreens.h"

#include <algorithm>
#include <random>

namespace {

// The colour a new solid cloth starts from, and the fallback when a cloth's own colour cannot be
// read.
const ui::Color blue = ui::Color::rgb(0, 0, 1);

} // namespace

void DeckTableClothEditorViewController::viewDidLoad() {
    deckGone = DeckEditorScreens::closeWhenUninstalled(*this, userDeck);
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    const double width = root.bounds().width();
    // Only a missing or solid-colour cloth gets Edit, which recolours it.
    if (!cloth || TarotTableCloth::clothIsSolidColour(*cloth)) {
        navigationItem()->setRightBarButtonItem(systemButton(
            ui::BarButtonSystemItem::Edit, &DeckTableClothEditorViewController::editButtonPressed));
    }
    setTitle(cloth ? cloth->name : "");
    // A 240×320 cropping frame centred across the view, 20 points down; on a 768-point-wide view
    // it starts at x 264.
    addCropper({(width - 240) / 2, 20, 240, 320});
    cropper->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);

    sampleCard = std::make_shared<ui::ImageView>(ui::Rect{(width - 120) / 2, 60, 120, 192});
    sampleCard->setName("sampleCard");
    sampleCard->setContentMode(ui::ContentMode::ScaleAspectFill);
    sampleCard->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    root.addSubview(sampleCard);
    cardsList = UserDecks::getListOfDecksCardImageFilenames(*userDeck);
    cardsIndex = 0;
    if (!cardsList.empty()) {
        // Shuffled so a visit starts on a random card; the first is shown and cardsIndex 1 points
        // at the next tap's card.
        std::shuffle(cardsList.begin(), cardsList.end(), std::mt19937(std::random_device{}()));
        sampleCard->setImage(DeckBrowserScreens::pictureAt(userDeck->picturePath(cardsList.front())));
        cardsIndex = 1;
        sampleCard->layer().cornerRadius = 10;
        sampleCard->layer().masksToBounds = true;
        // Tapping is wired only when the deck has card pictures to cycle through.
        sampleCard->setUserInteractionEnabled(true);
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        sampleCard->addGestureRecognizer(
            ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak](ui::GestureRecognizer&) {
                if (auto screen =
                        std::dynamic_pointer_cast<DeckTableClothEditorViewController>(weak.lock())) {
                    screen->handleSingleTap();
                }
            }));
    }

    // The button lies at 280, inside the cropping frame's 20 to 340, which is why setPictureHidden
    // hides it.
    fontButton = ui::Button::make(ui::ButtonType::System, {(width - 160) / 2, 280, 160, 40});
    fontButton->setName("fontButton");
    fontButton->setTitle("Font Color");
    fontButton->setFont(ui::Font::boldSystem(18));
    fontButton->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    fontButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = std::dynamic_pointer_cast<DeckTableClothEditorViewController>(weak.lock())) {
            screen->fontButtonPressed();
        }
    });
    root.addSubview(fontButton);

    ui::Color font = ui::Color::whiteColor();
    // An existing cloth is laid on the screen and gives the font colour; a new one starts with
    // white and no sample card until it has a background.
    if (cloth) {
        font = TarotTableCloth::layTheTableCloth(root, *cloth);
    } else {
        sampleCard->setHidden(true);
    }
    fontButton->setTitleColor(font);
    // Choices from an earlier load are dropped so only this visit's edits are saved.
    userFontColour.reset();
    userClothColour.reset();
    userClothImage.reset();
    clothStatus = Start;
}

void DeckTableClothEditorViewController::viewDidAppear(bool animated) {
    DeckPictureEditorViewController::viewDidAppear(animated);
    if (cloth) {
        return;
    }
    // Resumes a new cloth's steps: at Start the source is asked; back from a pushed picker with a
    // cloth colour, the font colour; with a font colour and a colour or picture, the name.
    if (clothStatus == Start) {
        auto self = std::dynamic_pointer_cast<DeckTableClothEditorViewController>(shared_from_this());
        auto alert = std::make_shared<ui::AlertView>(
            "Cloth source", "A Table Cloth can be created from either a solid color, a photo or an image.",
            self, "Cancel", std::vector<std::string>{"Color Picker", "Image Picker"});
        alert->setTag(SourceTag);
        alert->show();
    } else if (clothStatus == ChoosingColour && userClothColour) {
        promptForFontColour();
    } else if (clothStatus == ChoosingFont && userFontColour && (userClothColour || userClothImage)) {
        nameTheNewCloth();
    }
}

void DeckTableClothEditorViewController::handleSingleTap() {
    if (cardsList.empty()) {
        return;
    }
    // Wraps to the first card after the last; with 3 cards the taps show cards 1, 2, 0, 1 and so
    // on.
    if (cardsIndex >= cardsList.size()) {
        cardsIndex = 0;
    }
    sampleCard->setImage(DeckBrowserScreens::pictureAt(userDeck->picturePath(cardsList[cardsIndex])));
    ++cardsIndex;
}

// Colours.

void DeckTableClothEditorViewController::editButtonPressed() {
    // Starts from the colour already picked, else the cloth's own colour, else blue, and shows it
    // as the background at once.
    ui::Color start = userClothColour ? *userClothColour
                      : cloth         ? TarotTableCloth::colourOfTableCloth(*cloth).value_or(blue)
                                      : blue;
    view()->setBackgroundColor(start);
    clothStatus = ChoosingColour;
    launchColourPicker(start);
}

void DeckTableClothEditorViewController::launchColourPicker(const ui::Color& colour) {
    // The picker reports back through setSelectedColor on this screen.
    auto picker = std::make_shared<ColorPickerViewController>(colour, true);
    picker->delegate = std::dynamic_pointer_cast<DeckTableClothEditorViewController>(shared_from_this());
    picker->setTitle("Color");
    navigationItem()->setLeftBarButtonItem(
        systemButton(ui::BarButtonSystemItem::Save, &DeckTableClothEditorViewController::saveButtonPressed));
    if (DeckBrowserScreens::isPad()) {
        // On iPad a 320×400 popover hangs from a 40×1 strip at the top right of the view;
        // elsewhere the picker is pushed.
        popoverVC = std::make_shared<ui::PopoverController>(picker);
        popoverVC->setPopoverContentSize({320, 400});
        // Save closes the picker itself and goes on: the bar stays within reach of one tap.
        if (auto navigation = navigationController()) {
            popoverVC->setPassthroughViews({navigation->navigationBar()});
        }
        popoverVC->presentFromRect({view()->bounds().width() - 40, 0, 40, 1}, *view(), true);
        return;
    }
    if (auto navigation = navigationController()) {
        navigation->pushViewController(picker, true);
    }
}

void DeckTableClothEditorViewController::setSelectedColor(const ui::Color& color) {
    // A picked colour changes the font in ChoosingFont and the background in ChoosingColour; in
    // any other step it is dropped.
    if (clothStatus == ChoosingFont) {
        userFontColour = color;
        fontButton->setTitleColor(color);
    } else if (clothStatus == ChoosingColour) {
        userClothColour = color;
        view()->setBackgroundColor(color);
    }
}

void DeckTableClothEditorViewController::fontButtonPressed() {
    // Leaves clothStatus as it is; picking Color Picker in this alert sets ChoosingFont itself.
    showFontAlert("Choose a new font color which will stand out well against the background of your cloth");
}

void DeckTableClothEditorViewController::promptForFontColour() {
    clothStatus = ChoosingFont;
    showFontAlert("Which font color will stand out best against the background of your cloth?");
}

void DeckTableClothEditorViewController::showFontAlert(const std::string& message) {
    auto self = std::dynamic_pointer_cast<DeckTableClothEditorViewController>(shared_from_this());
    auto alert = std::make_shared<ui::AlertView>("Font Color", message, self, "Cancel",
                                                 std::vector<std::string>{"White", "Black", "Color Picker"});
    alert->setTag(FontTag);
    alert->show();
}

// A font colour makes the change savable, so Save appears.
void DeckTableClothEditorViewController::fontChosen(const ui::Color& colour) {
    userFontColour = colour;
    fontButton->setTitleColor(colour);
    showSaveButton();
}

void DeckTableClothEditorViewController::showSaveButton() {
    navigationItem()->setLeftBarButtonItem(
        systemButton(ui::BarButtonSystemItem::Save, &DeckTableClothEditorViewController::saveButtonPressed));
}

// Pictures.

void DeckTableClothEditorViewController::imageSourceCancelled() {
    // Cancelling the source prompt leaves only for a new cloth on iPhone.
    clothStatus = ChoosingPicture;
    popNewCloth();
}

void DeckTableClothEditorViewController::pictureReceived(services::Bitmap image) {
    clothStatus = ChoosingPicture;
    newImageReceivedForEvaluation(image);
}

void DeckTableClothEditorViewController::newImageReceivedForEvaluation(const services::Bitmap& image) {
    const ui::Rect bounds = view()->bounds();
    // A picture smaller than the view both ways is tiled uncropped: on a 320×480 view a 200×200
    // picture is tiled, a 400×300 one goes to the cropper.
    if (image.pointHeight() < bounds.height() && image.pointWidth() < bounds.width()) {
        tileBackground(services::ImageCropperView::imageFromBitmap(image));
        promptForFontColour();
        return;
    }
    cropImageWithTarotCardBounds(image);
}

void DeckTableClothEditorViewController::showCroppingButtons() {
    // Cancel on the left and Done on the right replace Save and Edit while cropping.
    navigationItem()->setLeftBarButtonItem(systemButton(
        ui::BarButtonSystemItem::Cancel, &DeckTableClothEditorViewController::cancelButtonPressed));
    navigationItem()->setRightBarButtonItem(systemButton(
        ui::BarButtonSystemItem::Done, &DeckTableClothEditorViewController::cropperDoneButtonPressed));
}

// The font button would lie over the cropping frame.
void DeckTableClothEditorViewController::setPictureHidden(bool hidden) {
    fontButton->setHidden(hidden);
}

void DeckTableClothEditorViewController::cropperDoneButtonPressed() {
    auto crop = cropToSave();
    // Without a crop the user has been told and cropping goes on.
    if (!crop) {
        return;
    }
    endCropping();
    // No larger than the screen, where it is tiled.
    cutOutPicture(std::move(*crop), services::ImageFormat::PNG, view()->bounds().size);
    // The font colour is asked at once while the picture is cut out on the picture queue;
    // pictureCutOut tiles it later.
    promptForFontColour();
    sampleCard->setHidden(false);
    // The sample card comes back over the cloth, tappable only with cards to show.
    sampleCard->setUserInteractionEnabled(!cardsList.empty());
}

void DeckTableClothEditorViewController::pictureCutOut(std::optional<std::string> png) {
    // On failure the background and userClothImage stay as they were, and a save waiting in
    // saveOnceCutOut does not run.
    if (!png) {
        DeckEditorScreens::tell("Table Cloth Not Saved",
                                "The table cloth could not be written. Please try again.");
        return;
    }
    tileBackground(ui::Image::fromData(std::move(*png)));
}

void DeckTableClothEditorViewController::tileBackground(std::shared_ptr<ui::Image> picture) {
    // The tiled picture is the one saveNewCloth writes.
    userClothImage = picture;
    view()->setBackgroundColor(ui::Color::pattern(std::move(picture)));
}

void DeckTableClothEditorViewController::cancelButtonPressed() {
    endCropping();
    // On iPad the editor stays in its pane after Cancel.
    if (!DeckBrowserScreens::isPad()) {
        leaveEditor();
    }
}

// Alerts.

void DeckTableClothEditorViewController::otherAlertDismissed(ui::AlertView& alert, long buttonIndex) {
    // A dismissal without a button index reads as no button; the alerts are told apart by tag and
    // button title.
    const std::string button = buttonIndex >= 0 ? alert.buttonTitleAtIndex(buttonIndex) : "";
    // Cancel on any of the three alerts leaves a new cloth's editor on iPhone.
    if (button == "Cancel") {
        popNewCloth();
        return;
    }
    if (alert.tag() == SourceTag && button == "Color Picker") {
        clothStatus = ChoosingColour;
        // Blue is stored as well as shown, so Save without moving the picker still has a colour.
        userClothColour = blue;
        view()->setBackgroundColor(blue);
        launchColourPicker(blue);
    } else if (alert.tag() == SourceTag && button == "Image Picker") {
        clothStatus = ChoosingPicture;
        // Edit, which recolours, has no use for a picture cloth.
        navigationItem()->setRightBarButtonItem(nullptr);
        showImageSourcePrompt();
    } else if (alert.tag() == FontTag && (button == "White" || button == "Black")) {
        fontChosen(button == "White" ? ui::Color::whiteColor() : ui::Color::blackColor());
        // A new cloth goes on to its name; an existing one waits for Save.
        if (!cloth) {
            nameTheNewCloth();
        }
    } else if (alert.tag() == FontTag && button == "Color Picker") {
        clothStatus = ChoosingFont;
        // The font starts white, so the picker opens on a colour that is already kept.
        fontChosen(ui::Color::whiteColor());
        launchColourPicker(ui::Color::whiteColor());
    } else if (alert.tag() == NameTag && button == "OK") {
        auto field = alert.textFieldAtIndex(0);
        // A missing field gives an empty name, which refusalOfName turns down.
        saveNewCloth(field ? field->text() : "");
    }
}

void DeckTableClothEditorViewController::nameTheNewCloth() {
    // The sample card was hidden for a new cloth; it comes back so the cloth is seen under a card
    // while naming.
    sampleCard->setHidden(false);
    sampleCard->setUserInteractionEnabled(!cardsList.empty());
    promptForClothName("Give your new table cloth a unique name.");
}

void DeckTableClothEditorViewController::promptForClothName(const std::string& message) {
    // The message is the first ask or the reason a name was refused, so the alert repeats until a
    // name is taken or Cancel is pressed.
    clothStatus = Naming;
    auto self = std::dynamic_pointer_cast<DeckTableClothEditorViewController>(shared_from_this());
    auto alert = std::make_shared<ui::AlertView>("Cloth Name", message, self, "Cancel",
                                                 std::vector<std::string>{"OK"});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->setTag(NameTag);
    alert->show();
}

std::optional<std::string> DeckTableClothEditorViewController::refusalOfName(const std::string& name) const {
    if (TarotDecks::sanitiseNameStringAlphaNumericOnly(name).empty()) {
        return "Please give your table cloth a name with letters or digits.";
    }
    const std::string file = TarotDecks::sanitiseNameStringAlphaNumericOnly(name);
    for (const auto& existing : userDeck->tablecloths) {
        // A name is taken when it equals an existing cloth's name or sanitises to the same text.
        if (existing.name == name || TarotDecks::sanitiseNameStringAlphaNumericOnly(existing.name) == file) {
            return "The name you entered has already been used. Please enter another name.";
        }
    }
    return std::nullopt;
}

void DeckTableClothEditorViewController::saveNewCloth(const std::string& name) {
    if (auto refusal = refusalOfName(name)) {
        promptForClothName(*refusal);
        return;
    }
    // A name given before the picture is cut out waits for it.
    if (saveOnceCutOut([this, name] { saveNewCloth(name); })) {
        return;
    }
    const ui::Color font = userFontColour.value_or(ui::Color::whiteColor());
    std::optional<TarotTableCloth> saved;
    // A picture goes before a colour; a picture whose data cannot be read saves nothing.
    if (userClothImage) {
        auto png = userClothImage->data();
        saved = png ? TarotDecks::saveNewTableClothImage(*png, font, name, *userDeck) : std::nullopt;
    } else if (userClothColour) {
        saved = TarotDecks::saveNewTableClothColour(*userClothColour, font, name, *userDeck);
    }
    if (!saved) {
        DeckEditorScreens::tell("Table Cloth Not Saved",
                                "The table cloth could not be written. Please try again.");
        return;
    }
    // Once saved, the editor edits that cloth: steps back to Start, pending choices dropped, Save
    // removed.
    cloth = saved;
    clothStatus = Start;
    userClothImage.reset();
    userClothColour.reset();
    userFontColour.reset();
    navigationItem()->setLeftBarButtonItem(nullptr);
    setTitle(cloth->name);
    announce();
}

void DeckTableClothEditorViewController::saveButtonPressed() {
    // The popover is closed first, since the bar's passthrough leaves Save reachable while it
    // shows.
    if (popoverVC && popoverVC->isPopoverVisible()) {
        popoverVC->dismiss(true);
    }
    if (cloth) {
        // An existing cloth is updated only with what changed; an untouched colour goes as
        // nothing.
        if (userClothColour || userFontColour) {
            TarotDecks::updateTableCloth(*cloth, *userDeck, userClothColour, userFontColour);
        }
    } else if (userFontColour) {
        // A new cloth with a font colour goes on to its name; without one the font is asked and
        // Save stays.
        nameTheNewCloth();
    } else {
        fontButtonPressed();
        return;
    }
    navigationItem()->setLeftBarButtonItem(nullptr);
    announce();
}

void DeckTableClothEditorViewController::announce() {
    if (DeckBrowserScreens::isPad()) {
        // Only on iPad; the notification carries the cloth as its object.
        foundation::NotificationCenter::defaultCenter().post(userAddedNewCloth, cloth);
    }
}

void DeckTableClothEditorViewController::popNewCloth() {
    // An existing cloth, or the iPad pane, keeps the editor open.
    if (!cloth && !DeckBrowserScreens::isPad()) {
        leaveEditor();
    }
}
