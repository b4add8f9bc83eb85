/*
 * Builds the parts both home screens share, as static helpers with no state of their own. addTo
 * layers the background, then each entry's button and caption, then the tool bar, onto the given
 * root, and returns them in the order of entries() for the calling screen to lay out. Buttons and
 * captions are made at the origin, so every position comes from the caller. A tap on a caption
 * replays the matching button's touch-up actions, and the help item runs the closure passed in.
 */
#include "app/shell/HomeMenu.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

const std::array<HomeMenuEntry, 4>& HomeMenu::entries() {
    // Built once on first use; the order here is the order of every Views vector.
    static const std::array<HomeMenuEntry, 4> table{{
        {"numerologyButton", "numerologyLabel", "Numerology", "home-numerology.png", "toNumerology"},
        {"tarotButton", "tarotLabel", "Tarot", "home-tarot.png", "toTarotMenu"},
        {"settingsButton", "settingsLabel", "Settings", "home-settings.png", "toSettings"},
        {"forecastButton", "forecastLabel", "Forecast", "home-forecast.png", "toForecast"},
    }};
    return table;
}

HomeMenu::Views HomeMenu::addTo(ui::View& root, std::function<void()> help) {
    // Added first so it lies behind every later subview.
    root.addSubview(makeBackground(root.bounds()));
    Views views;
    for (const auto& entry : entries()) {
        views.buttons.push_back(makeButton(entry));
        views.labels.push_back(makeLabel(entry));
        root.addSubview(views.buttons.back());
        root.addSubview(views.labels.back());
        // The word under a picture is part of its entry: a tap on it opens the same screen.
        std::weak_ptr<ui::Button> button = views.buttons.back();
        views.labels.back()->setUserInteractionEnabled(true);
        views.labels.back()->addGestureRecognizer(
            ui::GestureRecognizer::make(ui::GestureKind::Tap, [button](ui::GestureRecognizer&) {
                if (auto pressed = button.lock()) {
                    // Replays the button's touch-up actions, so a caption tap does whatever is
                    // attached to the button.
                    pressed->sendActions(ui::ControlEvent::TouchUpInside);
                }
            }));
    }
    // Placed at the top for now and added last so it draws over the rest; the screen moves it in
    // its layout.
    views.toolBar = makeToolBar({0, 0, root.bounds().width(), toolBarHeight}, std::move(help));
    root.addSubview(views.toolBar);
    return views;
}

void HomeMenu::hideNavigationBar(const ui::ViewController& home) {
    // Does nothing when the screen is not inside a navigation controller.
    if (const auto navigation = home.navigationController()) {
        navigation->setNavigationBarHidden(true);
    }
}

std::shared_ptr<ui::Button> HomeMenu::makeButton(const HomeMenuEntry& entry) {
    auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, buttonSize, buttonSize});
    button->setName(entry.buttonName);
    button->setImage(ui::Image::named(entry.picture));
    return button;
}

std::shared_ptr<ui::Label> HomeMenu::makeLabel(const HomeMenuEntry& entry) {
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, buttonSize, labelHeight}, entry.caption);
    label->setName(entry.labelName);
    label->setFont(ui::Font("HelveticaNeue-Light", 17));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

std::shared_ptr<ui::GradientView> HomeMenu::makeBackground(const ui::Rect& bounds) {
    auto background = std::make_shared<ui::GradientView>(bounds);
    background->setColors({ui::Color::hsb(0.77, 0.77, 0.56), ui::Color::hsb(0.70, 0.60, 0.25)});
    // Stretches with its parent, so it keeps covering the whole view after a resize.
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    return background;
}

std::shared_ptr<ui::Toolbar> HomeMenu::makeToolBar(const ui::Rect& frame, std::function<void()> help) {
    auto toolBar = std::make_shared<ui::Toolbar>(frame);
    toolBar->setName("toolBar");
    toolBar->setBackgroundColor(ui::Color::blackColor().withAlpha(0.25));
    toolBar->setTintColor(ui::Color::whiteColor());
    auto helpItem = std::make_shared<ui::BarButtonItem>(
        "Help", ui::BarButtonItemStyle::Plain, [help = std::move(help)](ui::BarButtonItem&) { help(); });
    // The flexible space pushes the Help item to the right end of the bar.
    toolBar->setItems({ui::BarButtonItem::flexibleSpace(), helpItem});
    helpItem->view()->setName("helpButton");
    // The white tint is applied only when the item's view is a button.
    if (const auto button = std::dynamic_pointer_cast<ui::Button>(helpItem->view())) {
        button->setTintColor(ui::Color::whiteColor());
    }
    return toolBar;
}
