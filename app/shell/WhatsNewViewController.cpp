/*
 * Shows the given features as a two-column grid of picture, title and detail over a gradient, with
 * a button that dismisses the screen. The gradient colours may be set before or after the view
 * loads: they are kept in members, and are applied as soon as the gradient view exists.
 */
#include "app/shell/WhatsNewViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr double margin = 10;
constexpr double cellHeight = 150;
constexpr double pictureSize = 60;

// Centred white text that wraps at word boundaries, with no fixed line count.
std::shared_ptr<ui::Label> makeText(const ui::Rect& frame, const std::string& text, double size) {
    auto label = std::make_shared<ui::Label>(frame, text);
    label->setFont(ui::Font("HelveticaNeue-Light", size));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    return label;
}

} // namespace

WhatsNewViewController::WhatsNewViewController(std::vector<services::WhatsNewFeature> features)
    : features(std::move(features)) {}

void WhatsNewViewController::setBackgroundGradient(const ui::Color& top, const ui::Color& bottom) {
    topColor = top;
    bottomColor = bottom;
    // Before viewDidLoad there is no gradient view, and viewDidLoad applies the stored colours
    // then.
    if (backgroundView) {
        backgroundView->setColors({topColor, bottomColor});
    }
}

void WhatsNewViewController::viewDidLoad() {
    const auto root = view();
    root->setName("whatsNew");
    backgroundView = std::make_shared<ui::GradientView>(root->bounds());
    backgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    backgroundView->setColors({topColor, bottomColor});
    root->addSubview(backgroundView);

    // The two columns share the width left by three margins: on a 320-point-wide view each cell is
    // (320 - 30) / 2 = 145 points wide.
    const double cellWidth = (root->bounds().width() - 3 * margin) / 2;
    for (std::size_t i = 0; i < features.size(); ++i) {
        // Even indices go on the left and odd ones on the right, and each pair starts a new row.
        // For feature 3 at width 320, x = 10 + 1 × 155 = 165 and y = 20 + 1 × 160 = 180.
        const double x = margin + static_cast<double>(i % 2) * (cellWidth + margin);
        const double y = 2 * margin + static_cast<double>(i / 2) * (cellHeight + margin);
        auto picture = std::make_shared<ui::ImageView>(ui::Image::named(features[i].imageName));
        picture->setFrame({x + (cellWidth - pictureSize) / 2, y, pictureSize, pictureSize});
        picture->setContentMode(ui::ContentMode::ScaleAspectFit);
        root->addSubview(picture);
        root->addSubview(makeText({x, y + pictureSize + 4, cellWidth, 24}, features[i].title, 18));
        // The detail fills what is left of the cell below the picture and the title: 150 − 60 − 28
        // = 62 points.
        root->addSubview(makeText({x, y + pictureSize + 28, cellWidth, cellHeight - pictureSize - 28},
                                  features[i].detail, 13));
    }

    // The button spans the width inside the margins, and its bottom sits 10 points above the
    // bottom of the view.
    auto close = ui::Button::make(ui::ButtonType::System, {margin, root->bounds().height() - 54,
                                                           root->bounds().width() - 2 * margin, 44});
    close->setName("closeWhatsNew");
    close->setTitle("Continue");
    close->setTintColor(ui::Color::whiteColor());
    close->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismissViewController(true); });
    root->addSubview(close);
}
