/*
 * Shows one forecast entry. setNumerologyEntry has to run before the view loads, because
 * viewDidLoad builds both the title and the text from the number and forecast it stores.
 */
#include "numerology/screens/NumerologyDetailViewController.h"

#include "numerology/Numerology.h"
#include "numerology/screens/NumerologyEntry.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void NumerologyDetailViewController::setNumerologyEntry(const std::string& entry) {
    // "5 Day" gives number 5 and forecast "Day"; an entry starting with a letter leaves number at
    // 0.
    const NumerologyEntry parsed = NumerologyEntry::parse(entry);
    number = parsed.number;
    forecast = parsed.attribute;
}

void NumerologyDetailViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Arcanumeric: " + forecast);
    setTitle(std::to_string(number) + " " + forecast);
    detailTextBox =
        makeTextBox("detailTextBox", Numerology::interpretation(forecast, number).value_or(std::string()));
}

void NumerologyDetailViewController::viewWillAppear(bool animated) {
    NumerologyTextViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // This runs on every appearance, not only at load, so coming back to this screen shows the
        // bar again even if it was hidden meanwhile.
        navigation->setNavigationBarHidden(false);
    }
}

unsigned NumerologyDetailViewController::supportedInterfaceOrientations() const {
    // iPad shows this screen in landscape only; every other idiom shows it in portrait only.
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad ? ui::OrientationMaskLandscape
                                                                     : ui::OrientationMaskPortrait;
}
