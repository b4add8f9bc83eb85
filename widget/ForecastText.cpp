/*
 * Loads the controller's view, then appends the text of each visible label in panel order and,
 * when the card shows one, the picture's name; two labels A and B give "A\n\nB\n".
 */
#include "widget/ForecastText.h"

#include "widget/TodayViewController.h"

#include <initializer_list>

std::string ForecastText::render(TodayViewController& controller) {
    controller.view();
    std::string text;
    for (const auto& outlet : {controller.tarotText, controller.numerologyText, controller.noForecastText}) {
        const auto label = outlet.lock();
        if (!label || label->isHidden()) {
            continue;
        }
        if (!text.empty()) {
            text += "\n";
        }
        text += label->text() + "\n";
    }
    const auto card = controller.tarotCard.lock();
    if (card && !card->isHidden() && card->image()) {
        text += "\nCard picture: " + card->image()->name() + "\n";
    }
    return text;
}
