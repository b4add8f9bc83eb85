/*
 * Finds the front-most presented view controller and shows alerts and progress overlays on its
 * view. Each call looks up the front screen again. The helpers return no overlay while no
 * application or root controller exists.
 */
#include "app/PopUps.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"

namespace {

// The overlay is shown animated on the view of whichever controller is in front right now.
std::shared_ptr<ui::ProgressOverlay> showOverlayOnCurrentView() {
    const auto front = PopUps::currentView();
    if (!front) {
        return nullptr;
    }
    return ui::ProgressOverlay::showOn(*front->view(), true);
}

std::shared_ptr<ui::ProgressOverlay> showPictureOverlay(const std::string& picture,
                                                        const std::string& message) {
    auto overlay = showOverlayOnCurrentView();
    if (!overlay) {
        return nullptr;
    }
    // The pictures are painted at twice their size in points.
    auto pictureView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 37, 37});
    pictureView->setImage(ui::Image::named(picture));
    pictureView->setContentMode(ui::ContentMode::ScaleAspectFit);
    overlay->setCustomView(pictureView);
    overlay->setMode(ui::ProgressOverlayMode::CustomView);
    overlay->setLabelText(message);
    // The hide is scheduled at once, so the returned overlay disappears on its own after
    // completeOverlaySeconds.
    overlay->hide(true, PopUps::completeOverlaySeconds);
    return overlay;
}

} // namespace

std::shared_ptr<ui::ViewController> PopUps::currentView() {
    auto* application = ui::Application::current();
    if (!application) {
        return nullptr;
    }
    auto controller = application->window()->rootViewController();
    // Only modal presentations are followed, so a pushed or embedded child controller is never
    // returned.
    while (controller && controller->presentedViewController()) {
        controller = controller->presentedViewController();
    }
    return controller;
}

void PopUps::popUpWithTitle(const std::string& title, const std::string& message) {
    const auto front = currentView();
    if (!front) {
        return;
    }
    auto alert = std::make_shared<ui::AlertController>(title, message, ui::AlertControllerStyle::Alert);
    // The single OK action has no handler, so tapping it only dismisses the alert.
    alert->addAction({"OK", ui::AlertActionStyle::Default, {}});
    front->presentViewController(alert, true);
}

std::shared_ptr<ui::ProgressOverlay> PopUps::startAnimation(const std::string& label,
                                                            const std::string& body) {
    const auto front = currentView();
    if (!front) {
        return nullptr;
    }
    return ui::ProgressOverlay::showWaitingOn(*front->view(), label, body);
}

void PopUps::stopAnimation(const std::shared_ptr<ui::ProgressOverlay>& overlay) {
    const auto front = currentView();
    if (!overlay || !front) {
        return;
    }
    // The overlay passed in only decides whether anything happens. The hiding is done by view, on
    // the view that is in front at the time of the call.
    ui::ProgressOverlay::hideAllOn(*front->view(), true);
}

std::shared_ptr<ui::ProgressOverlay> PopUps::showHUDCompleteWithMessage(const std::string& message) {
    return showPictureOverlay("checkmark.png", message);
}

std::shared_ptr<ui::ProgressOverlay> PopUps::showHUDErrorWithMessage(const std::string& message) {
    return showPictureOverlay("cross.png", message);
}
