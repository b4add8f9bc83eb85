#pragma once

#include <string>

// The identifiers, keys and secrets the app configures its platform components with. They belong
// to an installation, never to the source: empty unless whoever runs the app supplies them, and
// never logged.
struct PlatformKeys {
    std::string crashReporterIdentifier;
    // The app's identifier in the app store (review prompt, the app's store page).
    std::string appStoreIdentifier;
    std::string dropboxAppKey;
    std::string dropboxAppSecret;
    // The social networks' application ids, keys and secrets the sharing kit hands its sharers.
    std::string facebookAppID;
    std::string twitterConsumerKey;
    std::string twitterConsumerSecret;
    std::string flickrConsumerKey;
    std::string flickrConsumerSecret;
    std::string tumblrConsumerKey;
    std::string tumblrConsumerSecret;
};
