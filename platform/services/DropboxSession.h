#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace services {

// The Dropbox client's link to the user's account. No Dropbox service is reachable from this
// machine: a session keeps what the app configured it with, never links, says so when asked to,
// and handles no link-back URL, so every such URL stays the app's own. The app key and secret
// are settings of the installation; the secret is never shown or logged. Any thread.
class DropboxSession {
  public:
    static constexpr std::string_view cannotLinkMessage = "Dropbox cannot be linked on this device.";

    DropboxSession(std::string appKey, std::string appSecret, std::string root);

    static void setShared(std::shared_ptr<DropboxSession> session);
    // Nothing until the app installs one.
    static std::shared_ptr<DropboxSession> shared();

    const std::string& appKey() const { return key; }
    bool hasAppSecret() const { return !secret.empty(); }
    const std::string& root() const { return rootFolder; }

    bool isLinked() const { return false; }
    // Asks to link an account: answers false and logs why.
    bool link() const;
    // Whether the URL completed a link; never, here.
    bool handleOpenURL(std::string_view url) const;
    void unlinkAll() {}

  private:
    const std::string key;
    const std::string secret;
    const std::string rootFolder;
};

} // namespace services
