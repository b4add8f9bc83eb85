#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/services/Bitmap.h"
#include "platform/services/ImageCrop.h"
#include "platform/services/ImageFormat.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TarotDeck;
namespace foundation {
class DispatchQueue;
}
namespace services {
class ImageCropperView;
}
namespace ui {
class AlertView;
class Image;
} // namespace ui

// What the card, card back, cover and cloth editors share: asking for the picture's source
// (camera, photo library or Dropbox), the photo chooser, and cropping the picture in the frame of
// the target's shape. A subclass builds its screen, lays `cropper` over its picture and decides
// what a chosen or cropped picture becomes. Main thread only.
class DeckPictureEditorViewController : public ui::ViewController,
                                        public ui::DeclaredScreenUse,
                                        public ui::AlertViewDelegate,
                                        public services::ImagePickerControllerDelegate {
  public:
    // The alert tag of the picture-source prompt.
    static constexpr int imageSourceTag = 4;

    std::shared_ptr<services::ImagePickerController> imagePicker;
    std::shared_ptr<services::ImageCropperView> cropper;

    // The picture-source prompt: "Cancel", "Camera", "Photos", "Dropbox".
    void showImageSourcePrompt(
        const std::string& message = "Choose the source of the image you want to use for this Tarot card");
    void useCamera();
    void useCameraRoll();
    // Dropbox cannot be linked here: the user is told so and the editor stays as it was.
    void useDropbox();

    // Every screen of the deck editor is work in progress.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void imagePickerControllerDidFinishPickingImage(services::ImagePickerController& picker,
                                                    services::Bitmap image) override;
    void imagePickerControllerDidCancel(services::ImagePickerController& picker) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    // Starts cropping `image`: the cropper is shown with a red border over the picture area.
    void cropImageWithTarotCardBounds(services::Bitmap image);
    // What the frame shows, to be cut out off the main thread; nothing, after telling the user,
    // when the picture was moved off the frame.
    std::optional<services::ImageCrop> cropToSave();
    // Takes the cropping bar buttons away, hides the cropper, forgets its picture and shows the
    // editor's picture again.
    void endCropping();

    // Where the editors cut out and write their pictures, one at a time and in the order saved.
    static foundation::DispatchQueue& pictureQueue();
    // Cuts out `crop` and writes it to `file` in `deck`'s folder as a JPEG on the picture queue, so
    // Save answers at once; `done` runs on the main thread afterwards with the written picture,
    // read back there too, or nullptr when it could not be written. The file is replaced whole or
    // not at all, and never made in a deck that is gone.
    static void writePicture(services::ImageCrop crop, const TarotDeck& deck, std::filesystem::path file,
                             std::function<void(std::shared_ptr<ui::Image>)> done);
    // Waits for the pictures saved and not yet written: the app ends only once they are on disk. A
    // picture only cut out, which no Save has kept yet, is not waited for.
    static void finishWritingPictures();

  protected:
    // Closes the editor once its deck is uninstalled (each editor starts it when it loads).
    foundation::ObserverToken deckGone;

    // Makes `cropper` in `frame` of the screen's view, hidden until a picture comes.
    void addCropper(const ui::Rect& frame);
    // The prompt's "Cancel": by default the editor leaves.
    virtual void imageSourceCancelled();
    // A picked picture: by default it goes to the cropper.
    virtual void pictureReceived(services::Bitmap image);
    // An alert of the subclass's own (any tag but imageSourceTag).
    virtual void otherAlertDismissed(ui::AlertView&, long) {}
    // The bar buttons while cropping: Save on the left and Cancel on the right unless overridden.
    virtual void showCroppingButtons();
    // Leaves the editor when it was pushed on a navigation stack.
    void leaveEditor();
    // A system bar button that runs `action` on this screen while it lives.
    template <class Editor>
    std::shared_ptr<ui::BarButtonItem> systemButton(ui::BarButtonSystemItem item, void (Editor::*action)()) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        return std::make_shared<ui::BarButtonItem>(item, [weak, action](ui::BarButtonItem&) {
            if (auto self = std::dynamic_pointer_cast<Editor>(weak.lock())) {
                ((*self).*action)();
            }
        });
    }
    virtual void saveButtonPressed() {}
    virtual void cancelButtonPressed() {}
    virtual void cropperDoneButtonPressed() {}
    // The editor's own picture, hidden while the cropper lies over it.
    virtual void setPictureHidden(bool) {}

    // Cuts out `crop`, shrunk to fit `fitIn` when it is larger, and encodes it as `format` on the
    // picture queue, so that Done answers at once even for a large photo; the file's bytes reach
    // pictureCutOut on the main thread, then a save held by saveOnceCutOut goes on.
    void cutOutPicture(services::ImageCrop crop, services::ImageFormat format,
                       std::optional<ui::Size> fitIn = std::nullopt);
    // The cut-out picture as the file it is kept in, or nothing when it could not be made.
    virtual void pictureCutOut(std::optional<std::string>) {}
    // A save taken while the picture is being cut out waits for it: answers true, and `save` runs once
    // the picture is there (not at all when it could not be made).
    bool saveOnceCutOut(std::function<void()> save);

  private:
    void presentPicker(services::ImagePickerSourceType type);
    void pictureArrived(std::optional<std::string> file);

    bool pictureBeingCut = false;
    std::function<void()> saveWhenCut;
};
