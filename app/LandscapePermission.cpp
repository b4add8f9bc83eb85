/*
 * Casts the screen's navigation container to the iPhone's own container and sets its landscape
 * flag. It keeps that container weakly, so off() clears the same one later.
 */
#include "app/LandscapePermission.h"

#include "app/iPhoneNavControllerViewController.h"

void LandscapePermission::on(const ui::ViewController& screen) {
    auto navigation =
        std::dynamic_pointer_cast<iPhoneNavControllerViewController>(screen.navigationController());
    container = navigation;
    if (navigation) {
        navigation->landscapeOK = true;
    }
}

void LandscapePermission::off() {
    if (auto navigation = container.lock()) {
        navigation->landscapeOK = false;
    }
    container.reset();
}
