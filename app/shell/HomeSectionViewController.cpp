/*
 * Shows a placeholder section screen: the home screens' background, the view named "section-"
 * followed by the title, and a visible navigation bar that the home screens keep hidden.
 */
#include "app/shell/HomeSectionViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/shell/HomeMenu.h"
#include "platform/ui/NavigationController.h"

HomeSectionViewController::HomeSectionViewController(std::string title) {
    setTitle(std::move(title));
}

unsigned HomeSectionViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void HomeSectionViewController::viewDidLoad() {
    const auto root = view();
    root->setName("section-" + title());
    root->addSubview(HomeMenu::makeBackground(root->bounds()));
}

void HomeSectionViewController::viewWillAppear(bool) {
    if (const auto navigation = navigationController()) {
        // Turned back on because the home screen hides the bar.
        navigation->setNavigationBarHidden(false);
    }
}
