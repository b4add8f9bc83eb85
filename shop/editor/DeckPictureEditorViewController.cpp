#include "shop/editor/DeckPictureEditorViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/services/DropboxSession.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ImageCropperView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shop/editor/DeckEditorScreens.h"

#include <atomic>

using DeckEditorScreens::tell;

void DeckPictureEditorViewController::addCropper(const ui::Rect& frame) {
    cropper = std::make_shared<services::ImageCropperView>(frame);
    cropper->setName("cropper");
    cropper->setHidden(true);
    view()->addSubview(cropper);
}

void DeckPictureEditorViewController::showImageSourcePrompt(const std::string& message) {
    auto self = std::dynamic_pointer_cast<DeckPictureEditorViewController>(shared_from_this());
    auto prompt = std::make_shared<ui::AlertView>("Image Source", message, self, "Cancel",
                                                  std::vector<std::string>{"Camera", "Photos", "Dropbox"});
    prompt->setTag(imageSourceTag);
    prompt->show();
}

void DeckPictureEditorViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert,
                                                                         long buttonIndex) {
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
    leaveEditor();
}

void DeckPictureEditorViewController::useCamera() {
    if (!services::ImagePickerController::isSourceTypeAvailable(services::ImagePickerSourceType::Camera)) {
        tell("Camera Unavailable", "The Camera cannot be accessed by the App at this time.");
        leaveEditor();
        return;
    }
    presentPicker(services::ImagePickerSourceType::Camera);
}

void DeckPictureEditorViewController::useCameraRoll() {
    if (services::ImagePickerController::isSourceTypeAvailable(
            services::ImagePickerSourceType::PhotoLibrary)) {
        presentPicker(services::ImagePickerSourceType::PhotoLibrary);
    }
}

void DeckPictureEditorViewController::useDropbox() {
    tell("Dropbox", std::string(services::DropboxSession::cannotLinkMessage));
}

void DeckPictureEditorViewController::presentPicker(services::ImagePickerSourceType type) {
    imagePicker = std::make_shared<services::ImagePickerController>(type);
    imagePicker->delegate = std::dynamic_pointer_cast<DeckPictureEditorViewController>(shared_from_this());
    presentViewController(imagePicker, true);
}

void DeckPictureEditorViewController::imagePickerControllerDidFinishPickingImage(
    services::ImagePickerController& picker, services::Bitmap image) {
    picker.dismissViewController(true);
    pictureReceived(std::move(image));
}

void DeckPictureEditorViewController::imagePickerControllerDidCancel(
    services::ImagePickerController& picker) {
    picker.dismissViewController(true);
}

void DeckPictureEditorViewController::pictureReceived(services::Bitmap image) {
    cropImageWithTarotCardBounds(std::move(image));
}

void DeckPictureEditorViewController::cropImageWithTarotCardBounds(services::Bitmap image) {
    if (!cropper) {
        return;
    }
    showCroppingButtons();
    setPictureHidden(true);
    cropper->setHidden(false);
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
    auto crop = cropper ? cropper->cropInFrame() : std::nullopt;
    if (cropper && !crop) {
        tell("Nothing Cropped",
             "The picture lies outside the frame. Move it back into the frame and try again.");
    }
    return crop;
}

std::optional<services::Bitmap> DeckPictureEditorViewController::takeCrop() {
    auto crop = cropToSave();
    return crop ? std::optional(crop->take()) : std::nullopt;
}

void DeckPictureEditorViewController::endCropping() {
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

// Whether a picture was ever given to the queue: a stop that finds none starts no queue to wait on.
std::atomic<bool> picturesWritten{false};
// Full quality: the pictures are the user's own artwork, cropped once.
constexpr int pictureQuality = 100;

} // namespace

foundation::DispatchQueue& DeckPictureEditorViewController::pictureQueue() {
    static foundation::DispatchQueue queue(foundation::Bundle::main().identifier() + ".deckPictures");
    return queue;
}

void DeckPictureEditorViewController::writePicture(services::ImageCrop crop, std::filesystem::path file,
                                                   std::function<void(std::shared_ptr<ui::Image>)> done) {
    picturesWritten = true;
    pictureQueue().async([crop = std::move(crop), file = std::move(file), done = std::move(done)] {
        const bool written =
            services::ImageCodec::writeFile(file, crop.take(), services::ImageFormat::JPEG, pictureQuality);
        auto picture = written ? ui::Image::fromFile(file) : nullptr;
        foundation::DispatchQueue::main([done, picture = std::move(picture)] { done(picture); });
    });
}

void DeckPictureEditorViewController::encodePicture(services::ImageCrop crop,
                                                    std::function<void(std::optional<std::string>)> done) {
    picturesWritten = true;
    pictureQueue().async([crop = std::move(crop), done = std::move(done)] {
        auto jpeg = services::ImageCodec::encode(crop.take(), services::ImageFormat::JPEG, pictureQuality);
        foundation::DispatchQueue::main([done, jpeg = std::move(jpeg)] { done(jpeg); });
    });
}

void DeckPictureEditorViewController::finishWritingPictures() {
    if (picturesWritten) {
        pictureQueue().sync([] {});
    }
}

void DeckPictureEditorViewController::leaveEditor() {
    auto navigation = navigationController();
    if (navigation && navigation->viewControllers().size() > 1 &&
        navigation->topViewController().get() == this) {
        navigation->popViewController(true);
    }
}
