/*
 * Answers the sharing kit from one settings object built in the constructor. The installation's
 * keys fill the networks' id, key and secret entries, and every other entry is a fixed value.
 * Lookups by name return a null Json for names the object lacks. The favourite sharers depend on
 * the kind of content and, for files only, on the MIME type's prefix.
 */
#include "app/shell/MorvaneShareConfigurator.h"

#include "app/AppLinks.h"
#include "platform/foundation/Bundle.h"

namespace {

// The base of the Twitter callback address, which gets "/twitter" appended, and the Tumblr
// callback used as it stands.
constexpr char makerWebSite[] = "https://www.morvane.app";

// Builds the whole settings object from the given keys. Keys left empty go in as empty strings, so
// the matching sharers receive empty ids and secrets rather than missing entries.
foundation::Json makeSettings(const PlatformKeys& keys) {
    using foundation::Json;
    return {
        {"facebookAppId", keys.facebookAppID},
        {"facebookLocalAppId", "Morvane"},
        {"facebookWritePermissions", Json::array({"publish_actions"})},
        {"facebookReadPermissions", Json::array()},
        {"forcePreIOS6FacebookPosting", false},
        {"forcePreIOS5TwitterAccess", false},
        {"twitterConsumerKey", keys.twitterConsumerKey},
        {"twitterSecret", keys.twitterConsumerSecret},
        {"twitterCallbackUrl", std::string(makerWebSite) + "/twitter"},
        {"twitterUseXAuth", 1},
        {"twitterUsername", "morvaneapp"},
        {"flickrConsumerKey", keys.flickrConsumerKey},
        {"flickrSecretKey", keys.flickrConsumerSecret},
        {"flickrCallbackUrl", "app://flickr"},
        {"tumblrConsumerKey", keys.tumblrConsumerKey},
        {"tumblrSecret", keys.tumblrConsumerSecret},
        {"tumblrCallbackUrl", makerWebSite},
        {"hatenaScope", "write_public,read_public"},
        {"instagramLetterBoxImages", true},
        {"instagramLetterBoxColor", "white"},
        {"instagramOnly", true},
        {"bufferShouldShortenURLS", true},
        {"imgurAnonymousUploads", false},
        {"dropboxRootFolder", "sandbox"},
        {"dropboxShouldOverwriteExistedFile", true},
        {"readabilityUseXAuth", 1},
        {"useAppleShareUI", true},
        {"barStyle", "UIBarStyleDefault"},
        {"modalPresentationStyle", "UIModalPresentationFormSheet"},
        {"modalTransitionStyle", "UIModalTransitionStyleCoverVertical"},
        {"shareMenuAlphabeticalOrder", 0},
        {"sharersPlistName", "MorvaneSharers.plist"},
        {"showActionSheetMoreButton", true},
        {"autoOrderFavoriteSharers", true},
        {"maxFavCount", 3},
        {"allowOffline", true},
        {"allowAutoShare", true},
        {"printOutputType", 1},
        {"isMailHTML", 1},
        {"mailJPGQuality", 1.0},
        {"sharersMailSignature", 0},
        {"popOverSourceRect", "{{0, 0}, {0, 0}}"},
    };
}

} // namespace

// The settings are const and built once, so every later call reads the same object from any
// thread.
MorvaneShareConfigurator::MorvaneShareConfigurator(PlatformKeys keys) : settings(makeSettings(keys)) {}

std::string MorvaneShareConfigurator::appName() const {
    // Read from the main bundle on each call rather than stored.
    return foundation::Bundle::main().displayName();
}

std::string MorvaneShareConfigurator::appURL() const {
    // Always the fixed store page from AppLinks, whatever the installation's keys.
    return AppLinks::appStoreWebPage;
}

foundation::Json MorvaneShareConfigurator::setting(std::string_view name) const {
    // Looks the name up in the settings object; an unknown name yields a default-constructed
    // (null) Json instead of failing.
    const auto found = settings.find(name);
    return found == settings.end() ? foundation::Json() : *found;
}

std::vector<std::string> MorvaneShareConfigurator::favouriteSharers(services::ShareContent content,
                                                                    std::string_view mimeType) const {
    // URL, Image and Text return fixed lists in order of preference; File breaks out to the
    // MIME-type check below.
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
    // Only the type's prefix counts, and the match is case-sensitive: "image/png" or "audio/mpeg"
    // gives Mail then Tumblr, while "application/pdf" or an empty type gives Mail alone.
    const bool media =
        mimeType.starts_with("video/") || mimeType.starts_with("audio/") || mimeType.starts_with("image/");
    if (media) {
        return {"Mail", "Tumblr"};
    }
    return {"Mail"};
}
