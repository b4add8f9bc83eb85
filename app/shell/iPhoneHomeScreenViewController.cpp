/*
 * Builds the home menu's views once and keeps them in members. On each appearance it hides the
 * navigation bar and places the views for the main screen's current size.
 */
#include "app/shell/iPhoneHomeScreenViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/shell/HomeMenu.h"
#include "platform/ui/Screen.h"

#include <cmath>

iPhoneHomeScreenViewController::iPhoneHomeScreenViewController() {
    setTitle("Home");
}

std::vector<std::shared_ptr<ui::Button>> iPhoneHomeScreenViewController::entryButtons() const {
    return {numerologyButton, tarotButton, settingsButton, forecastButton};
}

void iPhoneHomeScreenViewController::viewDidLoad() {
    auto views = HomeMenu::addTo(*view(), [this] { helpButtonSelected(); });
    std::shared_ptr<ui::Button>* buttons[] = {&numerologyButton, &tarotButton, &settingsButton,
                                              &forecastButton};
    std::shared_ptr<ui::Label>* labels[] = {&numerologyLabel, &tarotLabel, &settingsLabel, &forecastLabel};
    // The views are paired by position, so these arrays must list the members in the order
    // HomeMenu::addTo returns its buttons and labels.
    for (std::size_t i = 0; i < views.buttons.size(); ++i) {
        *buttons[i] = views.buttons[i];
        *labels[i] = views.labels[i];
    }
    toolBar = views.toolBar;
}

void iPhoneHomeScreenViewController::viewWillAppear(bool) {
    HomeMenu::hideNavigationBar(*this);
    layoutHomeGrid(ui::Screen::main().bounds().size);
}

void iPhoneHomeScreenViewController::layoutHomeGrid(ui::Size screen) {
    // A third of what is left over, cut to whole points and never negative, because a gap comes
    // before, between and after the two columns or rows.
    const auto spare = [](double length, double used) {
        return std::max(0.0, std::trunc((length - used) / 3));
    };
    const double gapX = spare(screen.width, 2 * HomeMenu::buttonSize);
    // On a 568-point-high screen, gapY = trunc((568 − 356) / 3) = 70, so the lower row starts at 2
    // × 70 + 156 = 296 and its captions at 431.
    const double gapY = spare(screen.height, 356);
    const double right = 2 * gapX + HomeMenu::buttonSize;
    const double lower = 2 * gapY + 156;
    const auto place = [this](const std::shared_ptr<ui::View>& item, double x, double y) {
        item->setAutoresizingMask(ui::AutoresizingNone);
        item->setFrame({{x, y}, item->frame().size});
        view()->addSubview(item);
    };
    place(numerologyButton, gapX, gapY);
    place(numerologyLabel, gapX, gapY + 135);
    place(tarotButton, right, gapY);
    place(tarotLabel, right, gapY + 135);
    place(settingsButton, gapX, lower);
    place(settingsLabel, gapX, lower + 135);
    place(forecastButton, right, lower);
    place(forecastLabel, right, lower + 135);
    place(toolBar, 0, screen.height - HomeMenu::toolBarHeight);
}

void iPhoneHomeScreenViewController::helpButtonSelected() {
    HelpPopUpViewController::presentPageHelper("Welcome", true, *this);
}
