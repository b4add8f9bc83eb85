/*
 * Shows the reader's bio in a read-only text view, inset 10 points inside the view and resizing
 * with it, with a Video bar button. On each appearance, ReaderVideo may give an id to play; the
 * button plays the reader's own video id. Both paths push a YouTube player through
 * displayReaderYouTubeVideo, which does nothing for an empty id or without a navigation
 * controller.
 */
#include "service/screens/TarotReaderIntroViewController.h"

#include "platform/foundation/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "service/marketplace/TarotReader.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/ReaderVideo.h"
#include "service/screens/YouTubeVideoViewController.h"

void TarotReaderIntroViewController::viewDidLoad() {
    // Without a profile the view stays empty, with no title and no Video button.
    if (!profile) {
        return;
    }
    textBox = std::make_shared<ui::TextView>(view()->bounds().insetBy(10, 10));
    textBox->setName("textBox");
    textBox->setEditable(false);
    textBox->setFont(ui::Font::system(16));
    textBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    textBox->setText(profile->bio);
    view()->addSubview(textBox);
    setTitle(profile->name + "'s Bio");
    auto self = std::static_pointer_cast<TarotReaderIntroViewController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(MarketplaceScreens::barButton(
        "Video", self, &TarotReaderIntroViewController::readerVideoButtonSelected));
    foundation::Analytics::shared().screen("Tarot Reader Intro : " + profile->name);
}

void TarotReaderIntroViewController::viewDidAppear(bool) {
    // An empty id means nothing should play on this appearance.
    const std::string videoID = ReaderVideo::toPlayOnAppearing(profile, *this);
    if (!videoID.empty()) {
        displayReaderYouTubeVideo(videoID);
    }
}

void TarotReaderIntroViewController::readerVideoButtonSelected() {
    if (profile) {
        displayReaderYouTubeVideo(ReaderVideo::videoIDOf(*profile));
    }
}

void TarotReaderIntroViewController::displayReaderYouTubeVideo(const std::string& videoID) {
    auto navigation = navigationController();
    if (videoID.empty() || !navigation) {
        return;
    }
    auto video = std::make_shared<YouTubeVideoViewController>();
    video->videoRef = videoID;
    navigation->pushViewController(video, false);
}
