/*
 * Handles deleting a drawn spread, with at most one alert. start checks, in order, for a null
 * spread, an active reading and a spread never saved, and only then asks. The answer arrives in
 * alertViewClickedButtonAtIndex, which deletes through the shared spread store and then calls
 * `left`.
 */
#include "spreads/screens/SpreadDeletion.h"

#include "platform/ui/AlertView.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"

std::shared_ptr<SpreadDeletion> SpreadDeletion::start(std::shared_ptr<UserSpread> spread,
                                                      std::function<void()> left) {
    if (!spread) {
        return nullptr;
    }
    // This check comes before the saved check, so a spread with an active reading is refused even
    // if it was never saved.
    if (SpreadStoreLinks::spreadHasActiveReading(*spread)) {
        std::make_shared<ui::AlertView>("Spread locked",
                                        "This Spread has an active reading request and cannot be deleted "
                                        "until after the reading has been "
                                        "completed.",
                                        std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                        std::vector<std::string>{})
            ->show();
        return nullptr;
    }
    if (!spread->savedObject) {
        left();
        return nullptr;
    }
    // The alert takes its delegate in the weak form the locked alert passes, so the pointer
    // returned here is what keeps the deletion alive.
    auto deletion = std::make_shared<SpreadDeletion>(std::move(spread), std::move(left));
    std::make_shared<ui::AlertView>("Delete Spread",
                                    "Are you sure you want to delete this spread permanently?", deletion,
                                    "No", std::vector<std::string>{"Yes"})
        ->show();
    return deletion;
}

void SpreadDeletion::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    // The button is matched by title, not by index, so only "Yes" deletes; "No" returns without
    // calling `left`.
    if (alert.buttonTitleAtIndex(buttonIndex) != "Yes") {
        return;
    }
    TarotSpreads::getInstance().deleteSpread(spread->savedObject);
    if (left) {
        left();
    }
}
