/*
 * Gives the deck editor's picture editors their common flow. An alert asks for the image source,
 * the picker returns an image, and the image appears in a cropper with Save and Cancel in the bar
 * until endCropping restores the picture. Crops leave the main thread on one shared queue.
 * writePicture writes a JPEG to a deck file and passes the reloaded image to its callback on the
 * main thread. cutOutPicture encodes a crop in memory, and pictureArrived hands it back and runs
 * any save deferred through saveOnceCutOut. picturesBeingWritten counts queued writes so
 * finishWritingPictures can block only while one is pending.
 */
#include "shop/editor/DeckPictureEditorViewController.h"

#include "decks/TarotDecks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/DropboxSession.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ImageCropperView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shop/editor/DeckEditorScreens.h"

#include <algorithm>
#include <atomic>
#include <utility>

using DeckEditorScreens::tell;

void DeckPictureEditorViewController::addCropper(const ui::Rect& frame) {
    // The cropper stays hidden until an image arrives in cropImageWithTarotCardBounds.
    cropper = std::make_shared<services::ImageCropperView>(frame);
    cropper->setName("cropper");
    cropper->setHidden(true);
    view()->addSubview(cropper);
}

void DeckPictureEditorViewController::showImageSourcePrompt(const std::string& message) {
    auto self = std::dynamic_pointer_cast<DeckPictureEditorViewController>(shared_from_this());
    // Button indexes follow this order: 0 Cancel, 1 Camera, 2 Photos, 3 Dropbox, as the switch
    // below reads them.
    auto prompt = std::make_shared<ui::AlertView>("Image Source", message, self, "Cancel",
                                                  std::vector<std::string>{"Camera", "Photos", "Dropbox"});
    prompt->setTag(imageSourceTag);
    prompt->show();
}

void DeckPictureEditorViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert,
                                                                         long buttonIndex) {
    // Every alert with self as delegate comes here. Only the source prompt carries imageSourceTag,
    // and all other alerts go to otherAlertDismissed.
    if (alert.tag() != imageSourceTag) {
        otherAlertDismissed(alert, buttonIndex);
        return;
    }
    switch (buttonIndex) {
    case 0:
        imageSourceCancelled();
        break;
    case 1:
        useCamera();
        break;
    case 2:
        useCameraRoll();
        break;
    case 3:
        useDropbox();
        break;
    default:
        break;
    }
}

void DeckPictureEditorViewController::imageSourceCancelled() {
    // Cancelling the source prompt leaves the editor, since there is no picture to edit.
    leaveEditor();
}

void DeckPictureEditorViewController::useCamera() {
    // With no camera, the user is told and the editor is left rather than shown without a picture.
    if (!services::ImagePickerController::isSourceTypeAvailable(services::ImagePickerSourceType::Camera)) {
        tell("Camera Unavailable", "The Camera cannot be accessed by the App at this time.");
        leaveEditor();
        return;
    }
    presentPicker(services::ImagePickerSourceType::Camera);
}

void DeckPictureEditorViewController::useCameraRoll() {
    // When the photo library is unavailable, nothing happens and the editor stays open.
    if (services::ImagePickerController::isSourceTypeAvailable(
            services::ImagePickerSourceType::PhotoLibrary)) {
        presentPicker(services::ImagePickerSourceType::PhotoLibrary);
    }
}

void DeckPictureEditorViewController::useDropbox() {
    // Dropbox only shows the session's message. No picker is opened.
    tell("Dropbox", std::string(services::DropboxSession::cannotLinkMessage));
}

void DeckPictureEditorViewController::presentPicker(services::ImagePickerSourceType type) {
    imagePicker = std::make_shared<services::ImagePickerController>(type);
    // The controller's own shared pointer is set as the picker's delegate, so the picker calls
    // back into this controller.
    imagePicker->delegate = std::dynamic_pointer_cast<DeckPictureEditorViewController>(shared_from_this());
    presentViewController(imagePicker, true);
}

void DeckPictureEditorViewController::imagePickerControllerDidFinishPickingImage(
    services::ImagePickerController& picker, services::Bitmap image) {
    // The picker is dismissed before the image moves on to cropping.
    picker.dismissViewController(true);
    pictureReceived(std::move(image));
}

void DeckPictureEditorViewController::imagePickerControllerDidCancel(
    services::ImagePickerController& picker) {
    // Cancelling the picker only dismisses it. The editor and its current picture stay as they
    // were.
    picker.dismissViewController(true);
}

void DeckPictureEditorViewController::pictureReceived(services::Bitmap image) {
    cropImageWithTarotCardBounds(std::move(image));
}

void DeckPictureEditorViewController::cropImageWithTarotCardBounds(services::Bitmap image) {
    // An editor that never called addCropper ignores the image.
    if (!cropper) {
        return;
    }
    showCroppingButtons();
    setPictureHidden(true);
    cropper->setHidden(false);
    // A 1-point red border marks the cropping frame over the rest of the view.
    cropper->layer().borderColor = ui::Color::rgb(1, 0, 0);
    cropper->layer().borderWidth = 1;
    cropper->setup();
    cropper->setImage(std::move(image));
}

void DeckPictureEditorViewController::showCroppingButtons() {
    navigationItem()->setLeftBarButtonItem(
        systemButton(ui::BarButtonSystemItem::Save, &DeckPictureEditorViewController::saveButtonPressed));
    navigationItem()->setRightBarButtonItem(
        systemButton(ui::BarButtonSystemItem::Cancel, &DeckPictureEditorViewController::cancelButtonPressed));
}

std::optional<services::ImageCrop> DeckPictureEditorViewController::cropToSave() {
    // With no cropper the result is empty and no alert shows. With a cropper but nothing inside
    // the frame, the user is told and the result is empty.
    auto crop = cropper ? cropper->cropInFrame() : std::nullopt;
    if (cropper && !crop) {
        tell("Nothing Cropped",
             "The picture lies outside the frame. Move it back into the frame and try again.");
    }
    return crop;
}

void DeckPictureEditorViewController::endCropping() {
    // Clears both bar buttons, empties and hides the cropper, and shows the picture again, undoing
    // showCroppingButtons and cropImageWithTarotCardBounds.
    navigationItem()->setLeftBarButtonItem(nullptr);
    navigationItem()->setRightBarButtonItem(nullptr);
    if (cropper) {
        cropper->reset();
        cropper->setImage(std::nullopt);
        cropper->setHidden(true);
    }
    setPictureHidden(false);
}

namespace {

// Pictures given to the queue to be written and not written yet: only they hold the stop up. A
// cut-out waits for a Save and is dropped at the stop, like all work whose result nobody has kept.
std::atomic<int> picturesBeingWritten{0};
// Full quality: the pictures are the user's own artwork, cropped once.
constexpr int pictureQuality = 100;

} // namespace

foundation::DispatchQueue& DeckPictureEditorViewController::pictureQueue() {
    // A function-local static, made on first use and shared by every picture editor, named after
    // the bundle identifier.
    static foundation::DispatchQueue queue(foundation::Bundle::main().identifier() + ".deckPictures");
    return queue;
}

void DeckPictureEditorViewController::writePicture(services::ImageCrop crop, const TarotDeck& deck,
                                                   std::filesystem::path file,
                                                   std::function<void(std::shared_ptr<ui::Image>)> done) {
    // A write would make the folder of a deleted deck again, which every launch then fails to read.
    if (!TarotDecks::getInstance().holdsDeck(deck)) {
        done(nullptr);
        return;
    }
    // Counted before queuing, so finishWritingPictures sees the write even before the queue starts
    // it.
    ++picturesBeingWritten;
    pictureQueue().async([crop = std::move(crop), file = std::move(file), done = std::move(done)] {
        // The file is written only into an existing folder. A missing folder is not recreated, and
        // the write counts as failed.
        const bool written =
            foundation::FileManager::isDirectory(file.parent_path()) &&
            services::ImageCodec::writeFile(file, crop.take(), services::ImageFormat::JPEG, pictureQuality);
        // The count drops once the file is written or has failed, before the image is read back.
        --picturesBeingWritten;
        auto picture = written ? ui::Image::fromFile(file) : nullptr;
        // done always runs on the main thread, with null when the write failed.
        foundation::DispatchQueue::main([done, picture = std::move(picture)] { done(picture); });
    });
}

namespace {

// The picture the frame shows, no larger than `fitIn`, as a file of `format`.
std::optional<std::string> cutOut(const services::ImageCrop& crop, services::ImageFormat format,
                                  std::optional<ui::Size> fitIn) {
    services::Bitmap picture = crop.take();
    // Shrinks only when a side exceeds fitIn. Example: 600x1000 points into 300x500 asks for
    // 300x500. 600x400 into 300x500 asks for 300x400, with scaledToSizeKeepAspect keeping the
    // picture's proportions.
    if (fitIn && (picture.pointWidth() > fitIn->width || picture.pointHeight() > fitIn->height)) {
        picture =
            picture.scaledToSizeKeepAspect(static_cast<int>(std::min(picture.pointWidth(), fitIn->width)),
                                           static_cast<int>(std::min(picture.pointHeight(), fitIn->height)));
    }
    // The encoder's empty result passes through, and pictureArrived reads it as a failed cut.
    return services::ImageCodec::encode(picture, format, pictureQuality);
}

} // namespace

void DeckPictureEditorViewController::cutOutPicture(services::ImageCrop crop, services::ImageFormat format,
                                                    std::optional<ui::Size> fitIn) {
    // Set before queuing, so a Save made while the cut is running can be held by saveOnceCutOut.
    pictureBeingCut = true;
    // Holds only a weak reference. If the editor is gone when the cut finishes, the result is
    // dropped on the main thread.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    pictureQueue().async(
        [weak, crop = std::move(crop), format, fitIn] {
            auto file = cutOut(crop, format, fitIn);
            foundation::DispatchQueue::main([weak, file = std::move(file)]() mutable {
                if (auto self = std::dynamic_pointer_cast<DeckPictureEditorViewController>(weak.lock())) {
                    self->pictureArrived(std::move(file));
                }
            });
        },
        foundation::WorkAtExit::Drop);
}

void DeckPictureEditorViewController::pictureArrived(std::optional<std::string> file) {
    pictureBeingCut = false;
    // The deferred save is taken out before anything is called, so it runs at most once.
    auto save = std::exchange(saveWhenCut, nullptr);
    const bool made = file.has_value();
    pictureCutOut(std::move(file));
    // The save runs only when a file was made. A failed cut discards the save.
    if (made && save) {
        save();
    }
}

bool DeckPictureEditorViewController::saveOnceCutOut(std::function<void()> save) {
    // False tells the caller no cut is running, so it should save now itself.
    if (!pictureBeingCut) {
        return false;
    }
    // A later call replaces an earlier save still waiting, so only the last one runs.
    saveWhenCut = std::move(save);
    return true;
}

void DeckPictureEditorViewController::finishWritingPictures() {
    // Blocks the caller on an empty synchronous task on the queue, and only while a write is
    // counted.
    if (picturesBeingWritten > 0) {
        pictureQueue().sync([] {});
    }
}

void DeckPictureEditorViewController::leaveEditor() {
    auto navigation = navigationController();
    // Pops only when this editor is on top and not the root, so a screen elsewhere in the stack,
    // or shown alone, is left in place.
    if (navigation && navigation->viewControllers().size() > 1 &&
        navigation->topViewController().get() == this) {
        navigation->popViewController(true);
    }
}
