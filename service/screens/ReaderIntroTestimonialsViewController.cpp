/*
 * A reader's biography above a web view of testimonials, with a Video button that opens the
 * reader's video in a popover. Everything is built in viewDidLoad and only when a profile is set;
 * without one, videoButton stays null and no video opens.
 */
#include "service/screens/ReaderIntroTestimonialsViewController.h"

#include "service/marketplace/TarotReader.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/ReaderVideo.h"
#include "service/screens/YouTubeVideoViewController.h"

void ReaderIntroTestimonialsViewController::viewDidLoad() {
    if (!profile) {
        return;
    }
    setTitle(profile->name);
    const ui::Rect bounds = view()->bounds();
    // The top 40% goes to the biography. At a height of 1004, split is 401: the text box is 371
    // tall, and the web view starts at 401 and is 583 tall.
    const double split = std::floor(bounds.height() * 0.4);
    textBox = std::make_shared<ui::TextView>(ui::Rect{20, 20, bounds.width() - 40, split - 30});
    textBox->setName("textBox");
    textBox->setEditable(false);
    textBox->setFont(ui::Font::system(17));
    textBox->setText(profile->bio);
    textBox->layer().cornerRadius = 8;
    textBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    view()->addSubview(textBox);

    auto webView =
        std::make_shared<ui::WebView>(ui::Rect{20, split, bounds.width() - 40, bounds.height() - split - 20});
    webView->setName("fbWebView");
    webView->layer().cornerRadius = 8;
    webView->layer().masksToBounds = true;
    webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(webView);
    page->overlayOffset = 200;
    page->loadCommentsView(*profile, webView, view());

    auto self = std::static_pointer_cast<ReaderIntroTestimonialsViewController>(shared_from_this());
    videoButton = MarketplaceScreens::barButton("Video", self,
                                                &ReaderIntroTestimonialsViewController::videoButtonSelected);
    navigationItem()->setRightBarButtonItem(videoButton);
}

void ReaderIntroTestimonialsViewController::viewDidAppear(bool) {
    // The video opens on its own only when toPlayOnAppearing gives an id.
    if (!ReaderVideo::toPlayOnAppearing(profile, *this).empty()) {
        displayPopOverVideoWindow();
    }
}

void ReaderIntroTestimonialsViewController::videoButtonSelected() {
    displayPopOverVideoWindow();
}

void ReaderIntroTestimonialsViewController::displayPopOverVideoWindow() {
    const std::string videoID = profile ? ReaderVideo::videoIDOf(*profile) : std::string();
    // Without a video id, or without the button that anchors the popover, nothing opens.
    if (videoID.empty() || !videoButton) {
        return;
    }
    auto video = std::make_shared<YouTubeVideoViewController>();
    video->videoRef = videoID;
    // Held in popoverVC, which keeps the popover alive while it is shown.
    popoverVC = std::make_shared<ui::PopoverController>(video);
    popoverVC->setPopoverContentSize({684, 513});
    popoverVC->presentFromBarButtonItem(*videoButton, true);
}
