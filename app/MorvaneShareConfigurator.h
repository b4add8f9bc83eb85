#pragma once

#include "platform/services/SharingConfiguration.h"

#include <string>
#include <string_view>
#include <vector>

// The app's answers to the sharing kit: its name, its store page and the sharers offered first
// for each kind of content. Keys and secrets of the social networks are settings of an
// installation and stay unset. No state beyond the store address it was given; any thread.
class MorvaneShareConfigurator final : public services::SharingConfiguration {
  public:
    // The app's store page; empty while unknown.
    explicit MorvaneShareConfigurator(std::string appStoreURL = {});

    std::string appName() const override;
    std::string appURL() const override { return storeURL; }
    std::vector<std::string> favouriteSharers(services::ShareContent content,
                                              std::string_view mimeType) const override;

  private:
    const std::string storeURL;
};
