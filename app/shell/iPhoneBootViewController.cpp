#include "app/shell/iPhoneBootViewController.h"

#include "app/shell/HomeMenu.h"
#include "app/shell/MainStoryboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

void iPhoneBootViewController::viewDidLoad() {
    if (auto* application = ui::Application::current()) {
        application->setStatusBarHidden(true);
    }
    const auto root = view();
    root->setName("bootScreen");
    root->addSubview(HomeMenu::makeBackground(root->bounds()));
    auto name = std::make_shared<ui::Label>(
        ui::Rect{0, root->bounds().height() / 2 - 30, root->bounds().width(), 60}, "Morvane");
    name->setFont(ui::Font("HelveticaNeue-Light", 44));
    name->setTextColor(ui::Color::whiteColor());
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin |
                              ui::AutoresizingFlexibleBottomMargin);
    root->addSubview(name);
}

// The window still counts the transition that showed this screen as under way while the screen
// hears that it appeared, so the segue waits for the next turn of the main queue.
void iPhoneBootViewController::viewDidAppear(bool) {
    foundation::RunLoop::main().post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->performSegue(MainStoryboard::bootSegue);
        }
    });
}
