/*
 * Implements the base shared by the spread screens. The template is built when first needed from
 * the spread's type and deck, and its parsed layout decides the iPhone orientations and landscape
 * permission. On iPhone, `navBarDisplaying` drives the screen's chrome. While it is true, the
 * navigation bar, the bottom tool bar and the question label show and the corner buttons hide;
 * while it is false, the opposite holds. hideScreenViewControlBars and revealScreenViewControlBars
 * flip the flag and then call controlBarsChanged, so a subclass can lay itself out again using
 * spreadArea.
 */
#include "spreads/screens/SpreadDisplayViewController.h"

#include "app/HelpPopUpViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/SpreadLayoutHelper.h"

#include <algorithm>

bool SpreadDisplayViewController::isPad() {
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;
}

std::optional<SpreadLayout> SpreadDisplayViewController::getSpreadLayoutDictionary() const {
    // The template is built only while none is cached, so a later change of `userSpread` does not
    // rebuild it.
    if (!spreadTemplate && userSpread) {
        spreadTemplate = SpreadTemplate::initWithDeck(userSpread->type, userSpread->deck);
    }
    if (!spreadTemplate) {
        return std::nullopt;
    }
    // The layout is parsed again on every call; only the template is cached.
    return SpreadLayout::parse(spreadTemplate->layout);
}

bool SpreadDisplayViewController::spreadSupportsView(const std::string& orientationKey) const {
    const std::optional<SpreadLayout> layout = getSpreadLayoutDictionary();
    return layout && layout->supportsView(SpreadLayoutHelper::getDeviceTypeKey(), orientationKey);
}

unsigned SpreadDisplayViewController::supportedInterfaceOrientations() const {
    if (isPad()) {
        // The iPad answers before any layout is read, so no template is made here on iPad.
        return ui::OrientationMaskLandscape;
    }
    return spreadSupportsView("Landscape") ? ui::OrientationMaskAllButUpsideDown
                                           : ui::OrientationMaskPortrait;
}

void SpreadDisplayViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // This call is made for its side effect: it makes `spreadTemplate`, which the title fallback
    // below needs.
    getSpreadLayoutDictionary();
    if (userSpread && userSpread->question.empty() && spreadTemplate) {
        userSpread->question = spreadTemplate->title;
    }
    ui::View& root = *view();
    // The label starts at the bars' two-line height of 44; displayQuestion later resizes it and
    // decides whether it shows.
    questionLabel = std::make_shared<ui::Label>(ui::Rect{10, 6, root.bounds().width() - 20, 44});
    questionLabel->setName("questionLabel");
    questionLabel->setNumberOfLines(0);
    questionLabel->setTextAlignment(ui::TextAlignment::Center);
    questionLabel->setBackgroundColor(ui::Color::white(1, 0.8));
    questionLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    questionLabel->setHidden(true);
    root.addSubview(questionLabel);
}

void SpreadDisplayViewController::addBottomToolBar(std::vector<std::shared_ptr<ui::BarButtonItem>> items) {
    if (isPad()) {
        return;
    }
    ui::View& root = *view();
    const ui::Rect bounds = root.bounds();
    bottomToolBar = std::make_shared<ui::Toolbar>(ui::Rect{0, bounds.height() - 44, bounds.width(), 44});
    bottomToolBar->setName("bottomToolBar");
    bottomToolBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    bottomToolBar->setItems(std::move(items));
    root.addSubview(bottomToolBar);
}

std::shared_ptr<ui::Button> SpreadDisplayViewController::addCornerButton(const char* name, const char* title,
                                                                         double x,
                                                                         std::function<void()> action) {
    if (isPad()) {
        return nullptr;
    }
    ui::View& root = *view();
    const ui::Rect bounds = root.bounds();
    // The spread layouts keep a strip along the top free for these buttons (at least 28 points);
    // the bottom edge is theirs to use, so a button there would lie over a card or its label.
    auto button = ui::Button::make(ui::ButtonType::System, ui::Rect{x, 1, 36, 26});
    button->setName(name);
    button->setTitle(title);
    button->setBackgroundColor(ui::Color::white(1, 0.7));
    button->layer().cornerRadius = 13;
    // A button in the right half keeps to the right edge when the screen turns.
    button->setAutoresizingMask(x > bounds.width() / 2 ? ui::AutoresizingFlexibleLeftMargin
                                                       : ui::AutoresizingNone);
    button->addAction(ui::ControlEvent::TouchUpInside,
                      [action = std::move(action)](ui::Control&) { action(); });
    // The button starts in step with the bars, hidden while they show, so a button added after the
    // screen appears matches the current state.
    button->setHidden(navBarDisplaying);
    root.addSubview(button);
    // Buttons are kept here so that showSmallButtons can toggle all of them together.
    cornerButtons.push_back(button);
    return button;
}

void SpreadDisplayViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    view();
    if (isPad()) {
        return;
    }
    if (spreadSupportsView("Landscape")) {
        // Landscape is allowed only while this screen is shown; viewWillDisappear switches it off
        // again.
        landscape.on(*this);
    }
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(!navBarDisplaying);
    }
    if (bottomToolBar) {
        bottomToolBar->setHidden(!navBarDisplaying);
    }
    // The corner buttons are the inverse of the bars: with `navBarDisplaying` false, the bars hide
    // and the buttons show.
    showSmallButtons(!navBarDisplaying);
}

void SpreadDisplayViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    HelpPopUpViewController::presentPageHelper("Spreads", false, *this);
}

void SpreadDisplayViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    landscape.off();
}

void SpreadDisplayViewController::motionShakeEnded() {
    HelpPopUpViewController::presentPageHelper("Spreads", true, *this);
}

void SpreadDisplayViewController::displayQuestion() {
    // With no spread or an empty question, the label hides whatever the state of the bars.
    if (!userSpread || userSpread->question.empty()) {
        questionLabel->setHidden(true);
        return;
    }
    questionLabel->setText(userSpread->question);
    // As tall as the question needs, from the bar's two-line height up to a third of the screen.
    const ui::Rect frame = questionLabel->frame();
    // Example on a 480-point-tall view, where the cap is 160: a question needing 100 points gets
    // 108, one needing 30 is raised to 44, and one needing 200 is held at 160.
    const double needed = questionLabel->sizeThatFits({frame.width(), 0}).height + 8;
    questionLabel->setFrame(
        {frame.x(), frame.y(), frame.width(), std::clamp(needed, 44.0, view()->bounds().height() / 3)});
    questionLabel->layer().cornerRadius = 8;
    questionLabel->setClipsToBounds(true);
    // The label shows only while the bars do, so a question set while they are hidden waits for
    // revealScreenViewControlBars.
    questionLabel->setHidden(!navBarDisplaying);
}

std::optional<ui::Rect> SpreadDisplayViewController::spreadArea() {
    if (isPad() || !navBarDisplaying) {
        return std::nullopt;
    }
    const ui::Rect bounds = view()->bounds();
    constexpr double margin = 4;
    // Example: on a 480-point view, with the question ending at 50 and the tool bar at 436, top is
    // 54, bottom is 432 and the area is 378 high.
    const double top =
        questionLabel && !questionLabel->isHidden() ? questionLabel->frame().maxY() + margin : 0;
    const double bottom =
        bottomToolBar && !bottomToolBar->isHidden() ? bottomToolBar->frame().y() - margin : bounds.height();
    // max keeps the height from going below zero when the question reaches down into the tool bar.
    return ui::Rect(0, top, bounds.width(), std::max(0.0, bottom - top));
}

void SpreadDisplayViewController::showSmallButtons(bool shown) {
    for (const auto& button : cornerButtons) {
        button->setHidden(!shown);
    }
}

void SpreadDisplayViewController::navigationBarRevealButton() {
    if (navBarDisplaying) {
        hideScreenViewControlBars();
    } else {
        revealScreenViewControlBars();
    }
}

void SpreadDisplayViewController::hideScreenViewControlBars() {
    questionLabel->setHidden(true);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, true);
    }
    if (bottomToolBar) {
        bottomToolBar->setHidden(true);
    }
    // The flag changes before controlBarsChanged runs, so a subclass that lays itself out again
    // gets the new answer from spreadArea (none while hidden).
    navBarDisplaying = false;
    showSmallButtons(true);
    controlBarsChanged();
}

void SpreadDisplayViewController::revealScreenViewControlBars() {
    // The question comes back only if there is one, by the same rule as displayQuestion.
    questionLabel->setHidden(!userSpread || userSpread->question.empty());
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, true);
    }
    if (bottomToolBar) {
        bottomToolBar->setHidden(false);
    }
    navBarDisplaying = true;
    showSmallButtons(false);
    controlBarsChanged();
}
