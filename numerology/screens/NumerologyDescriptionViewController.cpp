/*
 * Shows the text of one entry. When a letter is set, the letter's transit text is shown; otherwise
 * it is the number's interpretation from its attribute's table. The attribute's explanation is
 * appended below, and every disappearance counts one significant event for the review prompt.
 */
#include "numerology/screens/NumerologyDescriptionViewController.h"

#include "numerology/Numerology.h"
#include "platform/foundation/Analytics.h"
#include "platform/services/ReviewPrompt.h"

void NumerologyDescriptionViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Numerology - Description : " + attribute);
    // The letters' explanation belongs to the essence guide, not under every letter.
    const auto explanation = attribute == "Letter" ? std::nullopt : Numerology::explanation(attribute);
    // A non-empty letter takes precedence over the number: the number is then ignored, even if it
    // was set.
    if (!letter.empty()) {
        setTitle(letter + " " + attribute);
        descriptionTextBox = makeTextBox("descriptionTextBox",
                                         textWithExplanation(Numerology::transitLetter(letter), explanation));
        return;
    }
    // Number entries are titled like their entry string, so 7 with "LifePath" gives "7 LifePath".
    setTitle(std::to_string(number) + " " + attribute);
    descriptionTextBox =
        makeTextBox("descriptionTextBox",
                    textWithExplanation(Numerology::interpretation(attribute, number), explanation));
}

void NumerologyDescriptionViewController::viewDidDisappear(bool animated) {
    NumerologyTextViewController::viewDidDisappear(animated);
    services::ReviewPrompt::shared().userDidSignificantEvent();
}
