#pragma once

#include "platform/ui/AlertViewDelegate.h"

#include <memory>

// Stand-in for the deck shop's store manager until the shop arrives: the one instance, made on
// first use, with the invitation to install the maker's other app that the app's house-ad timer
// asks for. Main thread only.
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

  private:
    MorvaneStoreManager() = default;
};
