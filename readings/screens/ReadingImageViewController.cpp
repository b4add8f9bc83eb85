/*
 * A zoomable viewer for one picture. addSegue registers how the viewer is reached: pushed on a
 * phone, presented in its own navigation controller on a pad. viewerIn finds the viewer behind
 * either kind of destination, so the caller can give it its picture and title before it loads.
 * viewDidLoad places an image view at the picture's natural size inside a zooming scroll view.
 * viewDidLayoutSubviews fits a large picture once, and scrollViewDidZoom keeps the picture
 * centred.
 */
#include "readings/screens/ReadingImageViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"

#include <algorithm>

void ReadingImageViewController::addSegue(ui::ViewController& screen, const std::string& identifier) {
    if (!ui::isPad()) {
        // On a phone, the viewer itself is the destination.
        screen.addSegue(identifier, ui::SegueKind::Push,
                        [] { return std::make_shared<ReadingImageViewController>(); });
        return;
    }
    screen.addSegue(identifier, ui::SegueKind::Modal, [] {
        auto viewer = std::make_shared<ReadingImageViewController>();
        viewer->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Done,
            [weakViewer = std::weak_ptr<ReadingImageViewController>(viewer)](ui::BarButtonItem&) {
                if (const auto shown = weakViewer.lock()) {
                    shown->dismissOwnPresentation(true);
                }
            }));
        auto navigation = std::make_shared<ui::NavigationController>(viewer);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        return navigation;
    });
}

std::shared_ptr<ReadingImageViewController>
ReadingImageViewController::viewerIn(const std::shared_ptr<ui::ViewController>& destination) {
    if (const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(destination)) {
        return std::dynamic_pointer_cast<ReadingImageViewController>(navigation->topViewController());
    }
    return std::dynamic_pointer_cast<ReadingImageViewController>(destination);
}

void ReadingImageViewController::viewDidLoad() {
    setTitle(name);
    const auto root = view();
    root->setBackgroundColor(ui::Color::blackColor());
    scrollView = std::make_shared<ui::ScrollView>(root->bounds());
    scrollView->setName("pictureScroll");
    scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    scrollView->setMinimumZoomScale(minimumZoom);
    scrollView->setMaximumZoomScale(maximumZoom);
    // Recovering a shared pointer through shared_from_this requires the viewer to be owned by a
    // shared_ptr, as both segue factories ensure.
    scrollView->setScrollDelegate(std::dynamic_pointer_cast<ReadingImageViewController>(shared_from_this()));
    const ui::Size size = image ? image->size() : ui::Size{0, 0};
    imageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, size.width, size.height});
    imageView->setName("picture");
    imageView->setImage(image);
    // At zoom 1, the content size equals the picture's size.
    scrollView->setContentSize(size);
    root->addSubview(scrollView);
    scrollView->addSubview(imageView);
    // Centres the picture at once, before any zoom happens.
    scrollViewDidZoom(*scrollView);
}

// Once the screen's size is known: a photo is often larger than the screen, and is first seen whole.
void ReadingImageViewController::viewDidLayoutSubviews() {
    const ui::Size size = image ? image->size() : ui::Size{0, 0};
    const ui::Rect shown = scrollView->bounds();
    // Fits only once, and only when both the picture and the scroll view have real sizes, so later
    // layouts keep the user's zoom.
    if (fitted || size.width <= 0 || size.height <= 0 || shown.width() <= 0 || shown.height() <= 0) {
        return;
    }
    fitted = true;
    // Example: a 2000×1500 picture in a 400×600 view gives min(0.2, 0.4) = 0.2. A scale of 1 or
    // more means the picture already fits, so zoom stays at 1.
    const double whole = std::min(shown.width() / size.width, shown.height() / size.height);
    if (whole >= 1) {
        return;
    }
    // The minimum is lowered so the fitted zoom is allowed; in the example, 0.2 becomes the
    // minimum.
    scrollView->setMinimumZoomScale(std::min(minimumZoom, whole));
    scrollView->setZoomScale(whole);
}

void ReadingImageViewController::scrollViewDidZoom(ui::ScrollView& scroll) {
    // This runs from viewDidLoad as well; with no subview there is nothing to centre.
    if (scroll.subviews().empty()) {
        return;
    }
    const ui::Size content = scroll.contentSize();
    // Each axis gets half the spare room, or zero once the content is larger, so a small picture
    // is centred and a large one starts at its edge. For example, a 400-wide view and 300-wide
    // content give a slack of 50 and a centre x of 200.
    const double slackX = std::max(0.0, (scroll.bounds().width() - content.width) / 2);
    const double slackY = std::max(0.0, (scroll.bounds().height() - content.height) / 2);
    scroll.subviews().front()->setCenter({content.width / 2 + slackX, content.height / 2 + slackY});
}
