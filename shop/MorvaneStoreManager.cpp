#include "shop/MorvaneStoreManager.h"

#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/AlertView.h"

MorvaneStoreManager& MorvaneStoreManager::defaultStore() {
    static const std::shared_ptr<MorvaneStoreManager> store(new MorvaneStoreManager());
    return *store;
}

void MorvaneStoreManager::promptUserVantorelInstall() {
    auto alert = std::make_shared<ui::AlertView>(
        "Also Available", "For quick, accurate, answers try our Vantorel App too", weak_from_this(),
        "Already Tried It", std::vector<std::string>{"Install", "Remind Me Later"});
    alert->show();
    UserDefaults::userWasPromptedVantorelAdToday();
}

void MorvaneStoreManager::alertViewDidDismissWithButtonIndex(ui::AlertView&, long buttonIndex) {
    // The other app's store address is a setting of the installation, unknown here, so "Install"
    // only records the answer.
    static const char* const labels[] = {"Declined", "Install", "Later"};
    if (buttonIndex < 0 || buttonIndex > 2) {
        return;
    }
    UserDefaults::saveUserPromptedVantorelDownload(buttonIndex != 2);
    foundation::Analytics::shared().event("Ads", "VT PopUp", labels[buttonIndex]);
}

void MorvaneStoreManager::deckDownloadUpdated(const std::string& productID, float progress) {
    runningDownloads.insert(productID);
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadUpdated(productID, progress);
    }
}

void MorvaneStoreManager::deckDownloadComplete(const std::string& productID) {
    runningDownloads.erase(productID);
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadComplete(productID);
    }
}

void MorvaneStoreManager::deckDownloadFailed(const std::string& productID) {
    runningDownloads.erase(productID);
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadFailed(productID);
    }
}

bool MorvaneStoreManager::unInstallPurchasedDeck(const std::shared_ptr<TarotDeck>& deck) {
    return TarotDecks::getInstance().uninstallTarotDeck(deck);
}
