#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/services/Bitmap.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"
#include "readings/TarotReading.h"

#include <memory>
#include <optional>

// The photo a reader asked for (status 8): what to photograph and how, a picture from the camera
// or the photo library shown for approval, and its upload as a JPEG no longer than the reader's
// size. The picture is encoded anew from its pixels, so nothing else of the original file (such as
// where it was taken) travels with it. Posts closedNotification (the screen as sender) whenever it
// has gone; a photo sent by another of these screens for the same reading closes this one, which
// could only fail from then on. Main thread only.
class ReadingPhotoViewController final : public ui::ViewController,
                                         public services::ImagePickerControllerDelegate {
  public:
    static constexpr char closedNotification[] = "ReadingPhotoSubmitterClosed";
    enum ButtonTag { Camera = 1, Photos = 2, Submit = 3, Retake = 4 };

    explicit ReadingPhotoViewController(std::shared_ptr<TarotReading> reading);
    // Presents the photo screen for `reading` over `presenter` on its own, in a navigation
    // controller whose Cancel leaves without a photo; returns the photo screen.
    static std::shared_ptr<ReadingPhotoViewController> presentOnItsOwn(ui::ViewController& presenter,
                                                                       std::shared_ptr<TarotReading> reading);

    std::shared_ptr<ui::Label> intro;
    std::shared_ptr<ui::View> workspace;
    std::shared_ptr<ui::ImageView> photo;
    std::shared_ptr<ui::Button> leftButton;
    std::shared_ptr<ui::Button> rightButton;

    // The picker open for a picture, while it is.
    std::shared_ptr<services::ImagePickerController> picker;

    void buttonSelected(int tag);
    // A picture taken or chosen: shown for approval with "Submit" and "Retake".
    void didFinishPickingPicture(services::Bitmap picture);
    void imagePickerControllerDidFinishPickingImage(services::ImagePickerController& chooser,
                                                    services::Bitmap image) override;
    void imagePickerControllerDidCancel(services::ImagePickerController& chooser) override;
    void submitReadingPhoto();
    // Pops the screen, or takes it away when it was presented on its own.
    void closePopUpWindow();
    // The picture as it is sent: fitted into a square of the reader's size and encoded as JPEG.
    std::optional<std::string> photoData() const;
    unsigned longestEdge() const;

    unsigned supportedInterfaceOrientations() const override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

  private:
    void setButtons(const char* left, int leftTag, const char* right, int rightTag);
    void openPicker(services::ImagePickerSourceType source);
    void parseSubmitResponse(const foundation::Json& answer);
    void failedToSubmit();
    void stopAnimation();
    // Whether the reading still waits for a photo, as the device knows it now.
    bool photoStillRequired() const;
    void closeWhenPhotoSentElsewhere();

    std::shared_ptr<TarotReading> reading;
    std::optional<AttachmentType> instructions;
    std::optional<services::Bitmap> chosenImage;
    std::optional<foundation::ObserverToken> otherPhotoScreenClosed;
};
