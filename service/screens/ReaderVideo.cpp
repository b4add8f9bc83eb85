/*
 * Finds a reader's video id and decides whether the video plays by itself. toPlayOnAppearing
 * combines videoIDOf with a seen-once flag kept in user defaults, so each id autoplays only the
 * first time. When the reader has no usable id, it also clears the screen's right bar button.
 */
#include "service/screens/ReaderVideo.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/VideoPlayerView.h"
#include "service/marketplace/TarotReader.h"

std::string ReaderVideo::videoIDOf(const TarotReader& reader) {
    if (reader.video.empty()) {
        return {};
    }
    // A failed extraction and an id the player rejects both end as "".
    const std::string id = MorvaneUtilities::extractYouTubeVideoIDFromURL(reader.video).value_or("");
    return ui::VideoPlayerView::isValidVideoID(id) ? id : std::string();
}

bool ReaderVideo::takeFirstShowing(const std::string& videoID) {
    // The check comes before the set, so the first call for an id returns true and every later
    // call returns false.
    if (videoID.empty() || UserDefaults::readersVideoHasBeenSeen(videoID)) {
        return false;
    }
    UserDefaults::setReadersVideoHasBeenSeen(videoID);
    return true;
}

std::string ReaderVideo::toPlayOnAppearing(const std::shared_ptr<TarotReader>& reader,
                                           ui::ViewController& screen) {
    const std::string videoID = reader ? videoIDOf(*reader) : std::string();
    if (videoID.empty()) {
        // No usable video means no right bar button item, and nothing to play.
        screen.navigationItem()->setRightBarButtonItem(nullptr);
        return {};
    }
    return takeFirstShowing(videoID) ? videoID : std::string();
}
