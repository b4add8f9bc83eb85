/*
 * Shows one date number's interpretation and the explanation of its kind. Number, kind and heading
 * come either from the forecast screen's prepareForSegue or from an entry string parsed by
 * setNumerologyEntry. viewDidLoad builds the title and text from those fields, so they must be set
 * before the view loads.
 */
#include "numerology/screens/DateDetailNumerologyViewController.h"

#include "numerology/Numerology.h"
#include "numerology/screens/NumerologyEntry.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"

void DateDetailNumerologyViewController::setNumerologyEntry(const std::string& entry) {
    const NumerologyEntry parsed = NumerologyEntry::parse(entry);
    number = parsed.number;
    forecast = parsed.attribute;
    heading = entry;
    // The forecast screen clears this flag, so the Done button shows only for a pane opened from
    // an entry, and only on iPad.
    iPadReturn = true;
}

void DateDetailNumerologyViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Forecast - Numerology Date Detail");
    iPadNavBar = navigationItem();
    setTitle(heading);
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad && iPadReturn) {
        // The button holds the screen weakly, so a tap after the screen is freed does nothing.
        std::weak_ptr<ViewController> weak = weak_from_this();
        iPadDoneButton =
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
                if (auto self = std::static_pointer_cast<DateDetailNumerologyViewController>(weak.lock())) {
                    self->iPadDoneAction();
                }
            });
        iPadNavBar->setRightBarButtonItem(iPadDoneButton);
    }
    detailTextBox =
        makeTextBox("detailTextBox", textWithExplanation(Numerology::interpretation(forecast, number),
                                                         Numerology::explanation(forecast)));
}

void DateDetailNumerologyViewController::iPadDoneAction() {
    // Posts the close name without an object; closing the pane is left to whoever observes that
    // name.
    foundation::NotificationCenter::defaultCenter().post(dayNumerologyClose);
}
