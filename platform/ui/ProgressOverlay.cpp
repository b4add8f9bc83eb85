/*
 * Covers a view with a centred dark panel holding one indicator, a title and a detail line. The
 * static helpers add an overlay over a view's whole bounds, find overlays among its direct
 * subviews and hide them, and the forms taking a held pointer keep one overlay per caller.
 * arrangeContent chooses which indicator sits in the panel, and layoutSubviews sizes the panel
 * around whatever is there. hide takes the overlay off its parent once, then runs onHidden.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {
constexpr double padding = 16;
constexpr double spacing = 8;
constexpr double minimumWidth = 120;
} // namespace

ProgressOverlay::ProgressOverlay(Rect frame)
    : View(frame), panel_(std::make_shared<View>()),
      spinner_(std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge)),
      ring_(std::make_shared<ProgressRingView>()), label_(std::make_shared<Label>()),
      detail_(std::make_shared<Label>()) {
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    panel_->setName("overlayPanel");
    panel_->setBackgroundColor(Color::white(0.1, 0.82));
    panel_->layer().cornerRadius = 10;
    label_->setFont(Font("HelveticaNeue-Bold", 16));
    label_->setTextColor(Color::whiteColor());
    label_->setTextAlignment(TextAlignment::Center);
    // A long title wraps onto a second line on a narrow phone rather than losing its last words.
    label_->setNumberOfLines(0);
    detail_->setFont(Font("HelveticaNeue-Bold", 12));
    detail_->setTextColor(Color::whiteColor());
    detail_->setTextAlignment(TextAlignment::Center);
    detail_->setNumberOfLines(0);
    spinner_->startAnimating();
    addSubview(panel_);
    arrangeContent();
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showOn(View& view, bool animated) {
    // The overlay takes the view's bounds at this moment, and its flexible masks keep it covering
    // the view as the view resizes.
    auto overlay = std::make_shared<ProgressOverlay>(view.bounds());
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showWaitingOn(View& view, std::string label,
                                                                std::string detail) {
    auto overlay = showOn(view, true);
    overlay->setSquare(true);
    overlay->setLabelText(std::move(label));
    overlay->setDetailsLabelText(std::move(detail));
    return overlay;
}

void ProgressOverlay::showWaitingOn(View& view, std::shared_ptr<ProgressOverlay>& held, std::string label,
                                    std::string detail) {
    // A held overlay means one is already up, so a second call leaves it alone rather than
    // stacking another.
    if (held)
        return;
    held = showWaitingOn(view, std::move(label), std::move(detail));
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showProgressOn(View& view, std::string label,
                                                                 double progress) {
    auto overlay = showOn(view, true);
    overlay->setMode(ProgressOverlayMode::Determinate);
    overlay->setLabelText(std::move(label));
    overlay->setProgress(progress);
    return overlay;
}

std::vector<std::shared_ptr<ProgressOverlay>> ProgressOverlay::overlaysOn(const View& view) {
    std::vector<std::shared_ptr<ProgressOverlay>> found;
    // Only direct subviews are searched, so an overlay deeper in the tree is neither found nor
    // hidden.
    for (const auto& child : view.subviews())
        if (auto overlay = std::dynamic_pointer_cast<ProgressOverlay>(child))
            found.push_back(overlay);
    return found;
}

std::size_t ProgressOverlay::hideAllOn(View& view, bool animated) {
    auto overlays = overlaysOn(view);
    for (auto& overlay : overlays)
        overlay->hide(animated);
    return overlays.size();
}

void ProgressOverlay::hideAllOn(ViewController& screen, std::shared_ptr<ProgressOverlay>& held) {
    // The view is not loaded just to look for overlays, and the held pointer is cleared either
    // way.
    if (screen.isViewLoaded())
        hideAllOn(*screen.view(), true);
    held.reset();
}

void ProgressOverlay::hideAndForget(std::shared_ptr<ProgressOverlay>& overlay) {
    if (!overlay)
        return;
    overlay->hide(true);
    overlay.reset();
}

void ProgressOverlay::setMode(ProgressOverlayMode mode) {
    mode_ = mode;
    arrangeContent();
}

void ProgressOverlay::setLabelText(std::string text) {
    label_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressOverlay::setDetailsLabelText(std::string text) {
    detail_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressOverlay::setCustomView(std::shared_ptr<View> view) {
    // The old custom view is taken out of the panel before it is replaced, so it is not left
    // behind.
    if (customView_)
        customView_->removeFromSuperview();
    customView_ = std::move(view);
    arrangeContent();
}

void ProgressOverlay::setSquare(bool square) {
    square_ = square;
    setNeedsLayout();
}

// Only the indicator that belongs to the mode is in the panel.
void ProgressOverlay::arrangeContent() {
    // Every part is taken out first so that, once re-added, the indicator comes first in the panel
    // ahead of the two labels, which layoutSubviews relies on.
    for (auto& v :
         std::initializer_list<std::shared_ptr<View>>{spinner_, ring_, customView_, label_, detail_})
        if (v)
            v->removeFromSuperview();
    std::shared_ptr<View> indicator;
    if (mode_ == ProgressOverlayMode::Indeterminate)
        indicator = spinner_;
    else if (mode_ == ProgressOverlayMode::Determinate)
        indicator = ring_;
    else if (mode_ == ProgressOverlayMode::CustomView)
        indicator = customView_;
    // Text mode, or custom-view mode with no view set, leaves the panel holding just the two
    // labels.
    if (indicator)
        panel_->addSubview(indicator);
    panel_->addSubview(label_);
    panel_->addSubview(detail_);
    setNeedsLayout();
}

void ProgressOverlay::show(bool) {
    shown_ = true;
    setHidden(false);
}

void ProgressOverlay::hide(bool) {
    // A second hide does nothing, so onHidden runs at most once per show.
    if (!shown_)
        return;
    shown_ = false;
    // Removing the overlay from its parent may drop the last reference to it; keepAlive holds it
    // until onHidden has run.
    auto keepAlive = shared_from_this();
    removeFromSuperview();
    // onHidden is moved out and cleared before it is called, so a handler that sets a new onHidden
    // keeps it.
    if (auto done = std::move(onHidden)) {
        onHidden = nullptr;
        done();
    }
}

void ProgressOverlay::hide(bool animated, double afterDelay) {
    // Held weakly, so an overlay released before the delay ends is not kept alive by the pending
    // call.
    std::weak_ptr<ProgressOverlay> weak = std::static_pointer_cast<ProgressOverlay>(shared_from_this());
    foundation::RunLoop::main().postAfter(afterDelay, [weak, animated] {
        if (auto overlay = weak.lock())
            overlay->hide(animated);
    });
}

void ProgressOverlay::layoutSubviews() {
    // Text may run to the overlay's width less 64 points, but never to less than 120.
    double maxWidth = std::max(minimumWidth, bounds().width() - 4 * padding);
    // With an indicator the panel has three subviews and the indicator is first; with two there is
    // none.
    std::shared_ptr<View> indicator = panel_->subviews().size() > 2 ? panel_->subviews().front() : nullptr;
    Size indicatorSize = indicator ? indicator->bounds().size : Size{};
    Size labelSize = label_->text().empty() ? Size{} : label_->sizeThatFits({maxWidth, 0});
    labelSize.width = std::min(labelSize.width, maxWidth);
    Size detailSize = detail_->text().empty() ? Size{} : detail_->sizeThatFits({maxWidth, 0});
    // Spacing goes only between parts with height: an indicator 37 high and a title 20 high with
    // no detail give 37 + 20 + 8 = 65 points of content.
    int parts = int(indicatorSize.height > 0) + int(labelSize.height > 0) + int(detailSize.height > 0);
    double content =
        indicatorSize.height + labelSize.height + detailSize.height + spacing * std::max(0, parts - 1);
    double width = std::max({indicatorSize.width, labelSize.width, detailSize.width}) + 2 * padding;
    double height = content + 2 * padding;
    // Every mode but Text keeps at least the 120-point width, and square mode then grows the
    // shorter side to match the longer.
    width = std::max(width, mode_ == ProgressOverlayMode::Text ? 0.0 : minimumWidth);
    if (square_)
        width = height = std::max(width, height);
    panel_->setFrame({(bounds().width() - width) / 2, (bounds().height() - height) / 2, width, height});
    // Content is centred vertically, which matters once square mode has made the panel taller than
    // its content.
    double y = (height - content) / 2;
    if (indicator) {
        indicator->setFrame(
            {(width - indicatorSize.width) / 2, y, indicatorSize.width, indicatorSize.height});
        y += indicatorSize.height + spacing;
    }
    label_->setFrame({padding, y, width - 2 * padding, labelSize.height});
    if (labelSize.height > 0)
        y += labelSize.height + spacing;
    detail_->setFrame({padding, y, width - 2 * padding, detailSize.height});
}

void ProgressOverlay::encode(ViewEncoder& e) const {
    View::encode(e);
    // The names are picked by the mode's numeric value, so their order must follow the enum's.
    static const char* modes[] = {"indeterminate", "determinate", "customView", "text"};
    e.setType("progressOverlay");
    e.set("mode", modes[static_cast<int>(mode_)]);
    if (!label_->text().empty())
        e.set("text", label_->text());
}

} // namespace ui
