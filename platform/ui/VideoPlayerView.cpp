/*
 * Holds a video's address and playback state for the device page and reports changes to the
 * delegate later. loadWithVideoId builds the source from the shared host and a checked id;
 * playVideo, pauseVideo and setStateByUser go through changeState. Each delegate call is posted to
 * the main run loop, holds the view weakly, and is dropped if the view is gone or its id or state
 * has since changed.
 */
#include "platform/ui/VideoPlayerView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

std::string& host() {
    // One host for every video player view; empty until setVideoHost.
    static std::string address;
    return address;
}

const char* stateName(VideoPlayerState state) {
    switch (state) {
    case VideoPlayerState::Playing:
        return "playing";
    case VideoPlayerState::Paused:
        return "paused";
    case VideoPlayerState::Ended:
        return "ended";
    case VideoPlayerState::Unstarted:
        break;
    }
    // Unstarted, and any value not listed, encode as "unstarted".
    return "unstarted";
}

} // namespace

VideoPlayerView::VideoPlayerView(Rect frame) : View(frame) {
    setBackgroundColor(Color::blackColor());
}

void VideoPlayerView::setVideoHost(std::string address) {
    host() = std::move(address);
}

const std::string& VideoPlayerView::videoHost() {
    return host();
}

bool VideoPlayerView::isValidVideoID(const std::string& videoID) {
    return !videoID.empty() && videoID.size() <= 64 &&
           std::all_of(videoID.begin(), videoID.end(), [](char c) {
               // The cast keeps isalnum defined for bytes above 127.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

bool VideoPlayerView::loadWithVideoId(const std::string& videoID, PlayerVars playerVars) {
    if (!isValidVideoID(videoID) || host().empty())
        return false;
    videoID_ = videoID;
    source_ = host() + videoID + ".webm";
    playerVars_ = std::move(playerVars);
    // Loading resets the state without a state-change callback.
    state_ = VideoPlayerState::Unstarted;
    std::weak_ptr<VideoPlayerView> weak = std::static_pointer_cast<VideoPlayerView>(shared_from_this());
    foundation::RunLoop::main().post([weak, videoID] {
        auto self = weak.lock();
        // A later load of a different id cancels this ready call; loading the same id twice gives
        // two.
        if (!self || self->videoID_ != videoID)
            return;
        if (auto delegate = self->delegate_.lock())
            delegate->playerViewDidBecomeReady(*self);
    });
    return true;
}

void VideoPlayerView::playVideo() {
    // Unlike setStateByUser, this notifies even when already playing.
    if (!source_.empty())
        changeState(VideoPlayerState::Playing);
}

void VideoPlayerView::pauseVideo() {
    if (state_ == VideoPlayerState::Playing)
        changeState(VideoPlayerState::Paused);
}

bool VideoPlayerView::setStateByUser(const std::string& state) {
    if (source_.empty())
        return false;
    // "unstarted" is not accepted from the page.
    for (auto candidate : {VideoPlayerState::Playing, VideoPlayerState::Paused, VideoPlayerState::Ended}) {
        if (state == stateName(candidate)) {
            if (candidate != state_)
                changeState(candidate);
            return true;
        }
    }
    return false;
}

void VideoPlayerView::changeState(VideoPlayerState state) {
    state_ = state;
    // shared_from_this needs the view to be owned by a shared_ptr.
    std::weak_ptr<VideoPlayerView> weak = std::static_pointer_cast<VideoPlayerView>(shared_from_this());
    foundation::RunLoop::main().post([weak, state] {
        auto self = weak.lock();
        // A callback runs only while the state is still the one it carries.
        if (!self || self->state_ != state)
            return;
        if (auto delegate = self->delegate_.lock())
            delegate->playerViewDidChangeToState(*self, state);
    });
}

void VideoPlayerView::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("video");
    if (source_.empty())
        return;
    e.set("src", source_);
    e.set("state", stateName(state_));
    const auto controls = playerVars_.find("controls");
    // Controls are shown unless playerVars sets "controls" to 0.
    e.set("controls", controls == playerVars_.end() || controls->second != 0);
}

} // namespace ui
