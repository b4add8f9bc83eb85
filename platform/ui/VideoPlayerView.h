#pragma once

#include "platform/ui/VideoPlayerViewDelegate.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <string>

namespace ui {

// Plays a video of the video host by its id. The device page shows it in a video element with the
// usual controls and reports the user's play and pause back; this object tells its delegate on the
// main queue when the video is ready and when playback changes. Ids are letters, digits, "-" and
// "_" only, so an id never changes the address it is put into. Main thread only.
class VideoPlayerView : public View {
  public:
    using PlayerVars = std::map<std::string, int>;

    explicit VideoPlayerView(Rect frame = {});

    // The address the ids are appended to ("<host><id>.webm"); empty: no video can be shown.
    static void setVideoHost(std::string host);
    static const std::string& videoHost();
    static bool isValidVideoID(const std::string& videoID);

    // False, and nothing loads, for an invalid id or when no host is set.
    bool loadWithVideoId(const std::string& videoID, PlayerVars playerVars = {});
    void playVideo();
    void pauseVideo();
    // The page's report of what the user did: "playing", "paused" or "ended".
    bool setStateByUser(const std::string& state);

    const std::string& videoID() const { return videoID_; }
    const std::string& source() const { return source_; }
    VideoPlayerState state() const { return state_; }
    void setDelegate(std::weak_ptr<VideoPlayerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void encode(ViewEncoder& encoder) const override;

  private:
    void changeState(VideoPlayerState state);

    std::string videoID_;
    std::string source_;
    PlayerVars playerVars_;
    VideoPlayerState state_ = VideoPlayerState::Unstarted;
    std::weak_ptr<VideoPlayerViewDelegate> delegate_;
};

} // namespace ui
