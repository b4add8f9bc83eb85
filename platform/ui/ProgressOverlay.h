#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressRingView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class ViewController;

enum class ProgressOverlayMode { Indeterminate, Determinate, CustomView, Text };

// A floating panel over a view that shows work in progress: a spinner, a progress ring or a
// custom picture, a label and a detail text; or a text-only notice. It covers the whole view and
// takes its touches while shown. Hiding removes it from the view. Main thread only.
class ProgressOverlay : public View {
  public:
    explicit ProgressOverlay(Rect frame = {});

    // Adds a new overlay over `view` and shows it.
    static std::shared_ptr<ProgressOverlay> showOn(View& view, bool animated);
    // Adds the overlay a screen shows while it waits: square, with a spinner, `label` and
    // `detail`, animated in.
    static std::shared_ptr<ProgressOverlay> showWaitingOn(View& view, std::string label, std::string detail);
    // The same for a screen that holds its overlay in `held`: put up only while `held` holds none,
    // so a second wait started before the first ends shows no second overlay.
    static void showWaitingOn(View& view, std::shared_ptr<ProgressOverlay>& held, std::string label,
                              std::string detail);
    // An overlay with a bar showing `progress` (0 to 1) under `label`, for a download.
    static std::shared_ptr<ProgressOverlay> showProgressOn(View& view, std::string label, double progress);
    // The overlays on `view`, back to front.
    static std::vector<std::shared_ptr<ProgressOverlay>> overlaysOn(const View& view);
    // Hides every overlay on `view`; answers how many.
    static std::size_t hideAllOn(View& view, bool animated);
    // Hides every overlay on `screen`'s view, animated, and lets go of the one it holds in `held`.
    // A view never loaded holds none and is not loaded only to be cleared.
    static void hideAllOn(ViewController& screen, std::shared_ptr<ProgressOverlay>& held);
    // Hides the overlay a screen holds, when it holds one, animated, and lets it go.
    static void hideAndForget(std::shared_ptr<ProgressOverlay>& overlay);

    ProgressOverlayMode mode() const { return mode_; }
    void setMode(ProgressOverlayMode mode);
    const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return detail_->text(); }
    void setDetailsLabelText(std::string text);
    double progress() const { return ring_->progress(); }
    void setProgress(double progress) { ring_->setProgress(progress); }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    bool isSquare() const { return square_; }
    void setSquare(bool square);

    void show(bool animated);
    void hide(bool animated);
    // Hides after `seconds` on the main run loop's clock (unless hidden before).
    void hide(bool animated, double afterDelay);
    bool isShown() const { return shown_; }
    // Runs once the overlay has been hidden.
    std::function<void()> onHidden;

    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;

  private:
    void arrangeContent();

    ProgressOverlayMode mode_ = ProgressOverlayMode::Indeterminate;
    std::shared_ptr<View> panel_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<ProgressRingView> ring_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detail_;
    bool square_ = false;
    bool shown_ = false;
};

} // namespace ui
