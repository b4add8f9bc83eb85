#pragma once

#include "platform/services/ContentPackage.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace foundation {
class DispatchQueue;
}

namespace services {

// One product of the store, with its price as a number and as the text shown to the user.
struct StoreProduct {
    std::string productIdentifier;
    std::string localizedTitle;
    double price = 0;
    std::string localizedPrice;
};

enum class PurchaseResult { Purchased, Cancelled, Failed };

// Hears a product's hosted content arrive; every method is optional. Main thread.
class StoreContentObserver {
  public:
    virtual ~StoreContentObserver() = default;
    virtual void contentDownloadProgress(const std::string& /*productID*/, float /*fraction*/) {}
    // The content lies unpacked in `contentFolder`/Contents; the folder is removed once this returns.
    virtual void contentDownloadFinished(const std::string& /*productID*/,
                                         const std::filesystem::path& /*contentFolder*/) {}
    virtual void contentDownloadFailed(const std::string& /*productID*/, const std::string& /*reason*/) {}
    virtual void contentDownloadCancelled(const std::string& /*productID*/) {}
};

// The store in place of the platform's: a sandbox like a developer's test store. Its products and
// their hosted content come from a test server (`<server>products`, `<server>content/<id>`); a
// purchase asks the user on a confirmation sheet ("Confirm your purchase", the price, Buy /
// Cancel) and is kept in a purchase record in the container, from which purchases are restored.
// Content arrives as a package, downloaded with progress reports and unpacked off the main thread
// under the size limits. One shared instance; main thread only.
class SandboxStore final {
  public:
    static SandboxStore& shared();
    SandboxStore();
    ~SandboxStore();
    SandboxStore(const SandboxStore&) = delete;
    SandboxStore& operator=(const SandboxStore&) = delete;

    // The test server's base address ("http://127.0.0.1:8080/store/"); empty: no store.
    void setServerURL(std::string url) { serverURL = std::move(url); }

    // The known products among `identifiers`; none when the server cannot be reached.
    void requestProducts(const std::set<std::string>& identifiers,
                         std::function<void(std::vector<StoreProduct>)> completion);
    // Shows the confirmation sheet; Buy records the purchase, Cancel fails it.
    void purchase(const StoreProduct& product, std::function<void(PurchaseResult)> completion);
    // The products bought on this device, from the purchase record.
    std::set<std::string> restoreCompletedTransactions() const;
    bool isPurchased(const std::string& productID) const;

    // One receiver of content events, held weakly.
    void setContentObserver(std::weak_ptr<StoreContentObserver> observer) {
        contentObserver = std::move(observer);
    }
    // Starts the download of the product's content; false (and nothing reported) while one runs.
    bool startDownload(const std::string& productID);
    bool isDownloading(const std::string& productID) const { return downloading.contains(productID); }
    // A running download ends with a cancellation report and leaves nothing behind.
    void cancelDownload(const std::string& productID);

    std::size_t maximumPackageBytes = 64u * 1024 * 1024;
    ContentPackage::Limits unpackLimits;

  private:
    std::filesystem::path purchaseRecord() const;
    std::filesystem::path contentFolder(const std::string& productID) const;
    void recordPurchase(const std::string& productID);
    bool isCurrent(const std::string& productID, unsigned ticket) const;
    void unpack(const std::string& productID, unsigned ticket, std::string package);
    // Ends the download and tells the observer.
    void finish(const std::string& productID, const std::function<void(StoreContentObserver&)>& report);

    std::string serverURL;
    std::weak_ptr<StoreContentObserver> contentObserver;
    // Each running download's ticket; an answer whose ticket is no longer here is dropped.
    std::map<std::string, unsigned> downloading;
    unsigned nextTicket = 0;
    std::unique_ptr<foundation::DispatchQueue> unpacking;
};

} // namespace services
