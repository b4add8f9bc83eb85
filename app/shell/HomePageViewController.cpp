/*
 * Lays out the iPad home page: viewDidLoad takes the shared views from HomeMenu::addTo and adds a
 * title label, and viewWillLayoutSubviews then places them all. The layout indexes entryButtons
 * and entryLabels together, so it relies on viewDidLoad having filled both in the same order.
 */
#include "app/shell/HomePageViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/shell/HomeMenu.h"

#include <cmath>

HomePageViewController::HomePageViewController() {
    setTitle("Home");
}

void HomePageViewController::viewDidLoad() {
    const auto root = view();
    // The help closure captures this directly; the tool bar lives in this controller's view.
    auto views = HomeMenu::addTo(*root, [this] { helpButtonSelected(); });
    entryButtons = std::move(views.buttons);
    entryLabels = std::move(views.labels);
    toolBar = std::move(views.toolBar);
    titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, root->bounds().width(), 60}, "Morvane");
    titleLabel->setName("homeTitle");
    titleLabel->setFont(ui::Font("HelveticaNeue-Light", 48));
    titleLabel->setTextColor(ui::Color::whiteColor());
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(titleLabel);
}

void HomePageViewController::viewWillAppear(bool) {
    HomeMenu::hideNavigationBar(*this);
}

// The row sits in the middle of the page, the entries spread evenly across it.
void HomePageViewController::viewWillLayoutSubviews() {
    const ui::Rect bounds = view()->bounds();
    const double count = static_cast<double>(entryButtons.size());
    // For a 1024 × 768 view: gap = floor((1024 − 540) / 5) = 96, so the entries start at x = 96,
    // 327, 558 and 789.
    const double gap = std::floor((bounds.width() - count * HomeMenu::buttonSize) / (count + 1));
    // Centres the button plus caption vertically: (768 − 135 − 21) / 2 = 306, which puts the title
    // at y = 166.
    const double top = (bounds.height() - HomeMenu::buttonSize - HomeMenu::labelHeight) / 2;
    titleLabel->setFrame({0, top - 140, bounds.width(), 60});
    for (std::size_t i = 0; i < entryButtons.size(); ++i) {
        const double x = gap + static_cast<double>(i) * (HomeMenu::buttonSize + gap);
        entryButtons[i]->setFrame({x, top, HomeMenu::buttonSize, HomeMenu::buttonSize});
        entryLabels[i]->setFrame(
            {x, top + HomeMenu::buttonSize, HomeMenu::buttonSize, HomeMenu::labelHeight});
    }
    // Moved from its initial top position to the bottom edge.
    toolBar->setFrame(
        {0, bounds.height() - HomeMenu::toolBarHeight, bounds.width(), HomeMenu::toolBarHeight});
}

void HomePageViewController::helpButtonSelected() {
    HelpPopUpViewController::presentPageHelper("Welcome", true, *this);
}
