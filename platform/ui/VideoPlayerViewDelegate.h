#pragma once

namespace ui {

class VideoPlayerView;

enum class VideoPlayerState { Unstarted, Playing, Paused, Ended };

// Told as a video player gets ready and as its playback changes. Optional methods.
class VideoPlayerViewDelegate {
  public:
    virtual ~VideoPlayerViewDelegate() = default;
    virtual void playerViewDidBecomeReady(VideoPlayerView&) {}
    virtual void playerViewDidChangeToState(VideoPlayerView&, VideoPlayerState) {}
};

} // namespace ui
