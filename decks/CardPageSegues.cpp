/*
 * Hands a host's destination screen its card. Both card pages receive the card, and the bookmark
 * page also gets setUrl, but only when `sender` holds a std::string. Returning false lets the
 * caller deal with any other destination itself.
 */
#include "decks/CardPageSegues.h"

#include "decks/CardFullScreenViewController.h"
#include "decks/WebTarotCardInterpretationViewController.h"

#include <string>

bool CardPageSegues::prepare(const std::shared_ptr<ui::ViewController>& destination, const std::any& sender,
                             const std::shared_ptr<TarotCard>& card) {
    if (auto bookmark = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(destination)) {
        if (const auto* address = std::any_cast<std::string>(&sender)) {
            bookmark->setUrl(*address);
        }
        bookmark->setViewCard(card);
        return true;
    }
    if (auto fullScreen = std::dynamic_pointer_cast<CardFullScreenViewController>(destination)) {
        fullScreen->setViewCard(card);
        return true;
    }
    return false;
}
