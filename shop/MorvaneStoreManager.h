#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "shop/MorvaneDownloadObserver.h"

#include <memory>
#include <set>
#include <string>

class TarotDeck;

// Stand-in for the deck shop's store manager until the shop arrives: the one instance, made on
// first use, with the invitation to install the maker's other app that the app's house-ad timer
// asks for, the reports of shop deck downloads to their one observer, and the uninstall of a
// shop deck. Main thread only.
class MorvaneStoreManager final : public ui::AlertViewDelegate,
                                  public std::enable_shared_from_this<MorvaneStoreManager> {
  public:
    static MorvaneStoreManager& defaultStore();
    MorvaneStoreManager(const MorvaneStoreManager&) = delete;
    MorvaneStoreManager& operator=(const MorvaneStoreManager&) = delete;

    // Shows the invitation ("Already Tried It", "Install", "Remind Me Later") and records that the
    // user was invited today.
    void promptUserVantorelInstall();
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    // The one receiver of download reports, held weakly; a later call replaces it.
    void setDownloadObserver(std::weak_ptr<MorvaneDownloadObserver> observer) {
        downloadObserver = std::move(observer);
    }
    // The deck content delivery reports here; each report goes on to the observer.
    void deckDownloadUpdated(const std::string& productID, float progress);
    void deckDownloadComplete(const std::string& productID);
    void deckDownloadFailed(const std::string& productID);
    // Whether a download of that product has reported progress and not yet ended.
    bool isDeckDownloadRunning(const std::string& productID) const {
        return runningDownloads.contains(productID);
    }

    // Removes an installed shop deck from the registry and its folder; false when it was refused.
    bool unInstallPurchasedDeck(const std::shared_ptr<TarotDeck>& deck);

  private:
    MorvaneStoreManager() = default;

    std::weak_ptr<MorvaneDownloadObserver> downloadObserver;
    std::set<std::string> runningDownloads;
};
