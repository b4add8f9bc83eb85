#pragma once

#include "app/shell/PlatformKeys.h"
#include "platform/services/SharingConfiguration.h"

#include <string>
#include <string_view>
#include <vector>

// The app's answers to the sharing kit: its name, its store page, the sharers offered first for
// each kind of content and the settings the sharers read by name. The social networks' ids, keys
// and secrets come from the installation's keys and are empty unless supplied. Fixed once made;
// any thread.
class MorvaneShareConfigurator final : public services::SharingConfiguration {
  public:
    explicit MorvaneShareConfigurator(PlatformKeys keys = {});

    std::string appName() const override;
    std::string appURL() const override;
    std::vector<std::string> favouriteSharers(services::ShareContent content,
                                              std::string_view mimeType) const override;
    // The named setting; null for the sharers the app does not offer (their ids stay empty).
    foundation::Json setting(std::string_view name) const override;

  private:
    const foundation::Json settings;
};
