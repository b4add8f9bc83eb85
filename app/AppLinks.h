#pragma once

// Where the app sends the user outside itself: the maker's social pages and the app store pages
// of this app and of the maker's other apps. Public addresses, not secrets.
struct AppLinks final {
    AppLinks() = delete;

    // In the social apps, and on the web where those apps are not installed.
    static constexpr char facebookPage[] = "fb://profile/morvaneapp";
    static constexpr char facebookWebPage[] = "https://www.facebook.com/morvaneapp";
    static constexpr char twitterAccount[] = "twitter://user?screen_name=morvaneapp";
    static constexpr char twitterWebPage[] = "https://twitter.com/morvaneapp";
    // This app's store page, opened in the store app and shared as a web link.
    static constexpr char appStorePage[] = "itms-apps://itunes.apple.com/app/morvane";
    static constexpr char appStoreWebPage[] = "https://itunes.apple.com/app/morvane";
    static constexpr char vantorelName[] = "Vantorel";
    static constexpr char vantorelStorePage[] = "itms-apps://itunes.apple.com/app/vantorel";
    static constexpr char otherAppName[] = "Orrery";
    static constexpr char otherAppStorePage[] = "itms-apps://itunes.apple.com/app/orrery";
};
