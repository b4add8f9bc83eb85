/*
 * Supplies the sharing kit with the app's display name, the store address given at construction
 * and an ordered list of sharer names for each content kind. Files fall back on their MIME type to
 * choose their list.
 */
#include "app/MorvaneShareConfigurator.h"

#include "platform/foundation/Bundle.h"

MorvaneShareConfigurator::MorvaneShareConfigurator(std::string appStoreURL)
    : storeURL(std::move(appStoreURL)) {}

std::string MorvaneShareConfigurator::appName() const {
    return foundation::Bundle::main().displayName();
}

std::vector<std::string> MorvaneShareConfigurator::favouriteSharers(services::ShareContent content,
                                                                    std::string_view mimeType) const {
    switch (content) {
    case services::ShareContent::URL:
        return {"Twitter", "Facebook", "Mail", "Copy"};
    case services::ShareContent::Image:
        return {"Mail", "Facebook", "Twitter", "Copy"};
    case services::ShareContent::Text:
        return {"Mail", "Twitter", "Mail", "Facebook"};
    case services::ShareContent::File:
        break;
    }
    // Only File content reaches here. A media type such as "image/png" offers Tumblr after Mail,
    // and any other type, the empty one included, offers Mail alone.
    const bool media =
        mimeType.starts_with("video/") || mimeType.starts_with("audio/") || mimeType.starts_with("image/");
    if (media) {
        return {"Mail", "Tumblr"};
    }
    return {"Mail"};
}
