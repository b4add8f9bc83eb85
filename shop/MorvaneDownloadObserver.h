#pragma once

#include <string>

// What the store manager tells the one screen that follows shop deck downloads, each naming the
// deck by its store product id; every method is optional. Delivered on the main thread.
class MorvaneDownloadObserver {
  public:
    virtual ~MorvaneDownloadObserver() = default;
    // A running download's progress, 0 to 1.
    virtual void deckDownloadUpdated(const std::string& /*productID*/, float /*progress*/) {}
    // The download has ended and its deck is installed.
    virtual void deckDownloadComplete(const std::string& /*productID*/) {}
    // The download failed or was cancelled; nothing was installed.
    virtual void deckDownloadFailed(const std::string& /*productID*/) {}
};
