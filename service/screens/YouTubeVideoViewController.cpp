/*
 * Plays the video named by videoRef: each appearance sets this controller as the player's
 * delegate, shows a loading overlay and loads the video. The player's callbacks then start
 * playback, hide the overlay once it plays and, off the iPad, leave the screen on a pause.
 */
#include "service/screens/YouTubeVideoViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "service/screens/MarketplaceScreens.h"

void YouTubeVideoViewController::viewDidAppear(bool) {
    // The player is created once and then stretches with the view; later appearances reuse it.
    if (!playerView) {
        playerView = std::make_shared<ui::VideoPlayerView>(view()->bounds());
        playerView->setName("playerView");
        playerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        view()->addSubview(playerView);
    }
    playerView->setDelegate(std::dynamic_pointer_cast<YouTubeVideoViewController>(shared_from_this()));
    HUD = ui::ProgressOverlay::showWaitingOn(*view(), "Youtube", "Please wait");
    HUD->setDetailsLabelText("Video is loading...");
    playerView->loadWithVideoId(videoRef, {{"controls", 1},
                                           {"fs", 1},
                                           {"playsinline", 0},
                                           {"autoplay", 1},
                                           {"autohide", 1},
                                           {"showinfo", 0},
                                           {"modestbranding", 1}});
}

void YouTubeVideoViewController::viewWillDisappear(bool) {
    ui::ProgressOverlay::hideAndForget(HUD);
}

// Playback starts as soon as the player is ready.
void YouTubeVideoViewController::playerViewDidBecomeReady(ui::VideoPlayerView& player) {
    player.playVideo();
}

void YouTubeVideoViewController::playerViewDidChangeToState(ui::VideoPlayerView&,
                                                            ui::VideoPlayerState state) {
    if (state == ui::VideoPlayerState::Playing) {
        ui::ProgressOverlay::hideAndForget(HUD);
    } else if (state == ui::VideoPlayerState::Paused && !MarketplaceScreens::isPad()) {
        if (auto navigation = navigationController()) {
            navigation->popViewController(true);
        }
    }
}
