/*
 * Fills the description screen from a segue. destinationScreen unwraps a navigation container to
 * reach the screen itself. prepare then parses the sender's entry string and copies its number,
 * letter and attribute onto that screen.
 */
#include "numerology/screens/NumerologyDescriptionSegue.h"

#include "numerology/screens/NumerologyDescriptionViewController.h"
#include "numerology/screens/NumerologyEntry.h"
#include "platform/ui/NavigationController.h"

#include <string>

std::shared_ptr<ui::ViewController>
NumerologyDescriptionSegue::destinationScreen(const ui::StoryboardSegue& segue) {
    const auto& destination = segue.destinationViewController();
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(destination)) {
        // On iPad, addTextSegue wraps each text screen in a NavigationController, so the real
        // screen is that container's top one.
        return navigation->topViewController();
    }
    return destination;
}

void NumerologyDescriptionSegue::prepare(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto* entry = std::any_cast<std::string>(&sender);
    auto description =
        std::dynamic_pointer_cast<NumerologyDescriptionViewController>(destinationScreen(segue));
    // If the sender is not a std::string or the destination is not a description screen, nothing
    // is set and the screen keeps its defaults.
    if (!entry || !description) {
        return;
    }
    // "A Letter" sets letter "A" with number 0, while "7 LifePath" sets number 7 with an empty
    // letter.
    const NumerologyEntry parsed = NumerologyEntry::parse(*entry);
    description->number = parsed.number;
    description->letter = parsed.letter;
    description->attribute = parsed.attribute;
}
