#pragma once

#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/VideoPlayerView.h"
#include "platform/ui/ViewController.h"
#include "shop/screens/DeckVideoReceiver.h"

#include <memory>
#include <string>

// Plays one video by its id, as large as the screen: pushed on iPhone (a pause leaves the
// screen), in a pop-over on iPad, or in the detail pane beside a shop deck's page. Main thread only.
class YouTubeVideoViewController final : public ui::ViewController,
                                         public ui::VideoPlayerViewDelegate,
                                         public DeckVideoReceiver {
  public:
    std::string videoRef;

    void setVideoRef(std::string ref) override { videoRef = std::move(ref); }
    std::shared_ptr<ui::VideoPlayerView> playerView;
    std::shared_ptr<ui::ProgressOverlay> HUD;

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void playerViewDidBecomeReady(ui::VideoPlayerView& player) override;
    void playerViewDidChangeToState(ui::VideoPlayerView& player, ui::VideoPlayerState state) override;
};
