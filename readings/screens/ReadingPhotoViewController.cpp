/*
 * Walks a client through giving the reader a photo: instructions text, a picker for the camera or
 * photo library, a preview fitted into the workspace, then an upload of the picture re-encoded as
 * JPEG. The same two buttons serve both stages; their tags (Camera and Photos before a pick,
 * Submit and Retake after) decide in buttonSelected what a tap does, so setButtons always changes
 * title and tag together. chosenImage keeps the full bitmap for sending, while photo only shows a
 * preview. The screen closes on a successful submit, on Cancel when presented alone, or when
 * another photo screen closes after the reading stopped needing a photo, and viewDidDisappear then
 * posts closedNotification.
 */
#include "readings/screens/ReadingPhotoViewController.h"

#include "app/PopUps.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/JpegCodec.h"
#include "platform/services/PngCodec.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "readings/TarotReadings.h"
#include "service/ServiceRequest.h"

#include <algorithm>
#include <cmath>

namespace {

using ui::isPad;

// Quality handed to the JPEG encoder for every upload; the pixel size is capped separately by
// longestEdge.
constexpr int jpegQuality = 50;

// The size that fits a picture into a box, its proportions kept.
ui::Size aspectFit(double width, double height, double boxWidth, double boxHeight) {
    // Zero or negative source sizes would divide by zero below, so they give an empty size
    // instead.
    if (width <= 0 || height <= 0) {
        return {0, 0};
    }
    // The smaller ratio makes the whole picture fit: 4000x3000 into 1024x1024 gives min(0.256,
    // 0.341) = 0.256, so 1024x768. The scale may exceed 1, so small pictures are enlarged.
    const double scale = std::min(boxWidth / width, boxHeight / height);
    return {width * scale, height * scale};
}

} // namespace

ReadingPhotoViewController::ReadingPhotoViewController(std::shared_ptr<TarotReading> reading)
    : reading(std::move(reading)) {
    // Set here so that presentOnItsOwn can copy both styles onto the navigation controller it
    // presents.
    setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    if (this->reading) {
        // Copied once. Without a reading the instructions stay empty, so the default intro text
        // and AttachmentType::defaultMaxSize apply.
        instructions = this->reading->getAttachmentInstructions();
    }
}

std::shared_ptr<ReadingPhotoViewController>
ReadingPhotoViewController::presentOnItsOwn(ui::ViewController& presenter,
                                            std::shared_ptr<TarotReading> reading) {
    auto photo = std::make_shared<ReadingPhotoViewController>(std::move(reading));
    // The Cancel action holds the screen weakly, so the bar button kept by the screen's own
    // navigation item cannot keep the screen alive.
    photo->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        [weakPhoto = std::weak_ptr<ReadingPhotoViewController>(photo)](ui::BarButtonItem&) {
            if (const auto shown = weakPhoto.lock()) {
                shown->closePopUpWindow();
            }
        }));
    // The navigation controller is what gets presented, so it takes the sheet and transition
    // styles the constructor set on the screen.
    auto navigation = std::make_shared<ui::NavigationController>(photo);
    navigation->setModalPresentationStyle(photo->modalPresentationStyle());
    navigation->setModalTransitionStyle(photo->modalTransitionStyle());
    presenter.presentViewController(navigation, false);
    return photo;
}

unsigned ReadingPhotoViewController::supportedInterfaceOrientations() const {
    return isPad() ? ui::OrientationMaskLandscape : ui::OrientationMaskPortrait;
}

void ReadingPhotoViewController::viewDidLoad() {
    const auto root = view();
    root->setBackgroundColor(ui::Color::rgb(1.0, 1.0, 250 / 255.0));
    setTitle("Photo for your Reader");
    workspace = std::make_shared<ui::View>();
    workspace->setName("workspace");
    // The workspace stays hidden. It only supplies the frame and centre that the preview is fitted
    // into.
    workspace->setHidden(true);
    root->addSubview(workspace);
    const auto makeButton = [&](const char* name) {
        auto button = ui::Button::make(ui::ButtonType::System);
        button->setName(name);
        button->setTitleColor(ui::Color::systemTint());
        button->setFont(ui::Font::system(isPad() ? 30 : 17));
        button->layer().cornerRadius = 4;
        button->layer().borderWidth = 1;
        button->layer().borderColor = ui::Color::systemTint();
        button->addAction(
            ui::ControlEvent::TouchUpInside, [weakSelf = weak_from_this()](ui::Control& sender) {
                // weak_from_this is typed as the base class, hence the cast. The weak capture
                // keeps the buttons from owning the screen.
                if (const auto self = std::static_pointer_cast<ReadingPhotoViewController>(weakSelf.lock())) {
                    // The tag, not the button, picks the action, which is what lets one pair of
                    // buttons serve both stages.
                    self->buttonSelected(sender.tag());
                }
            });
        root->addSubview(button);
        return button;
    };
    leftButton = makeButton("leftButton");
    rightButton = makeButton("rightButton");
    setButtons("Camera", Camera, "Photos", Photos);
    // The title and guide are joined by two carriage returns, so in the multi-line label the guide
    // starts its own paragraph.
    const std::string text = instructions
                                 ? instructions->title + "\r\r" + instructions->guide
                                 : "Your reading requires you to submit a photo before it can continue";
    intro = std::make_shared<ui::Label>(ui::Rect{}, text);
    intro->setName("intro");
    intro->setTextAlignment(ui::TextAlignment::Center);
    intro->setBackgroundColor(ui::Color::whiteColor());
    intro->setNumberOfLines(0);
    intro->setLineBreakMode(ui::LineBreakMode::WordWrap);
    root->addSubview(intro);
    closeWhenPhotoSentElsewhere();
}

bool ReadingPhotoViewController::photoStillRequired() const {
    // Without a reading there is nothing to send for, so no photo counts as required.
    if (!reading) {
        return false;
    }
    // The screen that sent the photo updated its own copy of the reading, which may be this one or
    // the readings' list's.
    const auto known = TarotReadings::getInstance().getReadingWithID(reading->webid);
    // Both copies must still wait: once either this copy or the stored reading with the same webid
    // has left MediaRequired, the photo has gone. A reading missing from the store is judged on
    // this copy alone.
    return reading->status == ReadingStatus::MediaRequired &&
           (!known || known->status == ReadingStatus::MediaRequired);
}

// The reading's conversation has a photo road of its own (a push or an app URL opens it over this
// screen): once the photo went that way, the reader asks for none and every Submit here would fail.
void ReadingPhotoViewController::closeWhenPhotoSentElsewhere() {
    otherPhotoScreenClosed = foundation::NotificationCenter::defaultCenter().addObserver(
        closedNotification,
        [this, weakSelf = weak_from_this()](const foundation::Notification& notification) {
            const auto self = weakSelf.lock();
            // Ignores this screen's own notification, and any close while the photo is still
            // needed, so another screen cancelled without sending leaves this one open.
            if (!self || notification.sender == this || photoStillRequired()) {
                return;
            }
            // Stops observing before the close is queued, so further notifications cannot queue a
            // second close.
            otherPhotoScreenClosed.reset();
            // After the other screen's own closing has ended: one presentation or dismissal at a time.
            foundation::RunLoop::main().post([weakSelf] {
                if (const auto shown =
                        std::static_pointer_cast<ReadingPhotoViewController>(weakSelf.lock())) {
                    shown->closePopUpWindow();
                }
            });
        });
}

// The view's own size, known once it is laid out: on iPad the form sheet's below its bar, whether
// the screen is presented by itself or pushed in the reading's pop-up.
void ReadingPhotoViewController::viewWillLayoutSubviews() {
    const ui::Rect bounds = view()->bounds();
    const double W = bounds.width();
    const double H = bounds.height();
    const double M = isPad() ? 20 : 12;
    // Each button is 40% of the width, so the pair takes 80% and the rest splits into three equal
    // gaps. For W=540, H=576 on iPad: B=216, G=36, K=72, T=484.
    const double B = std::trunc(W * 0.8 * 0.5);
    const double G = (W - 2 * B) / 3;
    const double K = B / 3;
    const double T = std::trunc(H - K - M);
    // With those numbers the workspace is 540x464, the buttons start at x=36 and x=288, and the
    // intro fills 468x464 from (36, 20).
    workspace->setFrame({0, 0, W, H - K - 2 * M});
    leftButton->setFrame({std::trunc(G), T, B, K});
    rightButton->setFrame({B + 2 * G, T, B, K});
    intro->setFrame({G, M, W - 2 * G, H - K - 2 * M});
    // A preview made before a resize is only recentred. It keeps the size fitted to the earlier
    // workspace.
    if (photo) {
        photo->setCenter(workspace->center());
    }
}

// The buttons must already exist, so this is only called once viewDidLoad has made them.
void ReadingPhotoViewController::setButtons(const char* left, int leftTag, const char* right, int rightTag) {
    leftButton->setTitle(left);
    leftButton->setTag(leftTag);
    rightButton->setTitle(right);
    rightButton->setTag(rightTag);
}

void ReadingPhotoViewController::openPicker(services::ImagePickerSourceType source) {
    // An unavailable source, such as a device without a camera, makes the tap do nothing and shows
    // no message.
    if (!services::ImagePickerController::isSourceTypeAvailable(source)) {
        return;
    }
    // Held while the picker is open; each of the two delegate callbacks releases it.
    picker = std::make_shared<services::ImagePickerController>(source);
    // shared_from_this is typed as the base class, hence the cast to reach the delegate interface.
    picker->delegate = std::static_pointer_cast<ReadingPhotoViewController>(shared_from_this());
    presentViewController(picker, true);
}

void ReadingPhotoViewController::imagePickerControllerDidFinishPickingImage(
    services::ImagePickerController& chooser, services::Bitmap image) {
    // The picture is handled before the picker is dismissed and released.
    didFinishPickingPicture(image);
    chooser.dismissViewController(true);
    picker.reset();
}

void ReadingPhotoViewController::imagePickerControllerDidCancel(services::ImagePickerController& chooser) {
    chooser.dismissViewController(true);
    picker.reset();
}

void ReadingPhotoViewController::buttonSelected(int tag) {
    switch (tag) {
    case Camera:
        openPicker(services::ImagePickerSourceType::Camera);
        break;
    case Photos:
        openPicker(services::ImagePickerSourceType::PhotoLibrary);
        break;
    case Submit:
        submitReadingPhoto();
        break;
    case Retake:
        // Retake only hides the preview and restores the intro and first-stage buttons.
        // chosenImage keeps the last picture, but Submit is no longer offered until another pick.
        if (photo) {
            photo->setHidden(true);
        }
        intro->setHidden(false);
        setButtons("Camera", Camera, "Photos", Photos);
        break;
    default:
        break;
    }
}

void ReadingPhotoViewController::didFinishPickingPicture(services::Bitmap picture) {
    // An empty bitmap changes nothing: the current preview, picture and buttons all stay.
    if (picture.isEmpty()) {
        return;
    }
    // The fit uses the picture's point size and the workspace as laid out at this moment.
    const ui::Rect area = workspace->frame();
    const ui::Size fitted =
        aspectFit(picture.pointWidth(), picture.pointHeight(), area.width(), area.height());
    if (photo) {
        // An earlier preview is taken out of the view before the member is replaced, so only one
        // is ever shown.
        photo->removeFromSuperview();
    }
    photo = std::make_shared<ui::ImageView>(ui::Rect{0, 0, fitted.width, fitted.height});
    photo->setName("photo");
    photo->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The preview comes from a PNG encoding at the bitmap's own scale. If encoding fails, the
    // image view is still placed, just without an image.
    if (const auto preview = services::PngCodec::encode(picture)) {
        photo->setImage(ui::Image::fromData(*preview, picture.scale()));
    }
    photo->setCenter(workspace->center());
    view()->addSubview(photo);
    // Kept whole for photoData, which scales it only when sending.
    chosenImage = std::move(picture);
    intro->setHidden(true);
    setButtons("Submit", Submit, "Retake", Retake);
}

unsigned ReadingPhotoViewController::longestEdge() const {
    // Without instructions, the AttachmentType default sets the limit.
    return instructions ? instructions->maxsize : AttachmentType::defaultMaxSize;
}

std::optional<std::string> ReadingPhotoViewController::photoData() const {
    if (!chosenImage) {
        return std::nullopt;
    }
    const double edge = longestEdge();
    // Uses pixel sizes in a square of side edge. A 3024x4032 picture with edge 1024 becomes
    // 768x1024, and since aspectFit also scales up, a smaller picture is enlarged to the edge.
    const ui::Size fitted = aspectFit(chosenImage->width(), chosenImage->height(), edge, edge);
    // Rounded to whole pixels and kept at least 1, so a very thin picture never asks for a
    // zero-sized bitmap.
    const int width = std::max(1, static_cast<int>(std::lround(fitted.width)));
    const int height = std::max(1, static_cast<int>(std::lround(fitted.height)));
    return services::JpegCodec::encode(chosenImage->resized(width, height), jpegQuality);
}

void ReadingPhotoViewController::submitReadingPhoto() {
    const auto jpeg = photoData();
    // Without a picture, or if encoding gave nothing, or without a reading, the tap does nothing
    // and no overlay shows.
    if (!jpeg || !reading) {
        return;
    }
    const auto weakSelf = std::weak_ptr<ReadingPhotoViewController>(
        std::static_pointer_cast<ReadingPhotoViewController>(shared_from_this()));
    // A multipart request: the reading's webid as a field and the JPEG as the imagedata file part.
    ServiceRequest("reading", "photo")
        .add("reading", std::to_string(reading->webid))
        .addPart({"imagedata", *jpeg, "photo.jpg", "image/jpeg"})
        .send(
            [weakSelf](const foundation::Json& answer) {
                if (const auto self = weakSelf.lock()) {
                    self->parseSubmitResponse(answer);
                }
            },
            [weakSelf](const services::HttpError&) {
                if (const auto self = weakSelf.lock()) {
                    self->failedToSubmit();
                }
            },
            [weakSelf] {
                if (const auto self = weakSelf.lock()) {
                    self->stopAnimation();
                }
            });
    // The overlay goes up after the send starts, and each of the three callbacks hides it.
    ui::ProgressOverlay::showWaitingOn(*view(), "Submitting Photo", "Please wait");
}

void ReadingPhotoViewController::parseSubmitResponse(const foundation::Json& answer) {
    stopAnimation();
    // Any status other than ok shows an error, using the server's message when there is one. The
    // screen stays open so the client can retry.
    if (ServiceRequest::status(answer) != "ok") {
        const std::string error = ServiceRequest::error(answer);
        PopUps::popUpWithTitle("Error",
                               error.empty() ? "Send failed, server error. Please try again." : error);
        return;
    }
    // Updates this screen's reading object with the server's copy, so any screen sharing that
    // object sees the new status.
    reading->updateWithAttributes(foundation::jsonMember(answer, "reading"));
    closePopUpWindow();
}

void ReadingPhotoViewController::failedToSubmit() {
    stopAnimation();
    PopUps::popUpWithTitle("Send Failed", "Please check your network connection and try again");
}

void ReadingPhotoViewController::closePopUpWindow() {
    const auto navigation = navigationController();
    // Pushed over another screen, such as inside the reading's pop-up, it pops back. As the
    // navigation root, or when not on top, its presentation is dismissed instead.
    if (navigation && navigation->viewControllers().size() > 1 &&
        navigation->topViewController().get() == this) {
        navigation->popViewController(true);
        return;
    }
    // Never only the reading's pop-up that a push may have put over this screen.
    dismissOwnPresentation(true);
}

void ReadingPhotoViewController::stopAnimation() {
    // Skips the overlay when the view was never loaded.
    if (isViewLoaded()) {
        ui::ProgressOverlay::hideAllOn(*view(), true);
    }
}

void ReadingPhotoViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    stopAnimation();
}

void ReadingPhotoViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Sent with this screen as the sender, which lets other photo screens skip their own and
    // re-check whether a photo is still needed.
    foundation::NotificationCenter::defaultCenter().post(closedNotification, {}, this);
}
