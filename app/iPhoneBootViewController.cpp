/*
 * Hides the status bar and draws the home menu background with the app's name centred on it. As
 * soon as the screen appears it moves on by the boot segue.
 */
#include "app/iPhoneBootViewController.h"

#include "app/HomeMenu.h"
#include "app/MainStoryboard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

void iPhoneBootViewController::viewDidLoad() {
    if (auto* application = ui::Application::current()) {
        application->setStatusBarHidden(true);
    }
    const auto root = view();
    root->setName("bootScreen");
    root->addSubview(HomeMenu::makeBackground(root->bounds()));
    // The 60-point label starts 30 points above the middle, so it is centred; a height of 568 puts
    // its top at 254. Flexible top and bottom margins keep it centred on resize.
    auto name = std::make_shared<ui::Label>(ui::Rect{0, root->bounds().height() / 2 - 30, root->bounds().width(), 60},
                                            "Morvane");
    name->setFont(ui::Font("HelveticaNeue-Light", 44));
    name->setTextColor(ui::Color::whiteColor());
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin |
                              ui::AutoresizingFlexibleBottomMargin);
    root->addSubview(name);
}

void iPhoneBootViewController::viewDidAppear(bool) {
    performSegue(MainStoryboard::bootSegue);
}
