/*
 * Product lists come from the test server's products answer. Purchases go through a confirmation
 * sheet into a JSON record in the container's Library. Each content download is tracked by
 * productID under its own ticket, and its progress, answer and unpack result are dropped once that
 * ticket is no longer current; this is how cancellations and restarts discard stale work.
 * Unpacking runs on its own queue and hands back to the main run loop, where finish removes the
 * download and tells the weakly held observer.
 */
#include "platform/services/SandboxStore.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/HttpClient.h"
#include "platform/ui/AlertView.h"

namespace services {

namespace {

using foundation::FileManager;
using foundation::Json;

// The index the sheet's Buy button is taken to report; any other index, Cancel included, counts as
// a cancellation.
constexpr long buyButton = 1;

} // namespace

SandboxStore& SandboxStore::shared() {
    static SandboxStore store;
    return store;
}

SandboxStore::SandboxStore() : unpacking(std::make_unique<foundation::DispatchQueue>("store.unpacking")) {}

SandboxStore::~SandboxStore() = default;

std::filesystem::path SandboxStore::purchaseRecord() const {
    return foundation::Container::shared().library() / "SandboxStore" / "purchases.json";
}

std::filesystem::path SandboxStore::contentFolder(const std::string& productID) const {
    return foundation::Container::shared().caches() / "StoreContent" / productID;
}

void SandboxStore::requestProducts(const std::set<std::string>& identifiers,
                                   std::function<void(std::vector<StoreProduct>)> completion) {
    const auto none = [completion](const HttpError&) { completion({}); };
    // Without a server the empty answer is still posted to the main run loop, so completion never
    // runs inside this call.
    if (serverURL.empty()) {
        foundation::RunLoop::main().post([completion] { completion({}); });
        return;
    }
    HttpClient::shared().get(
        serverURL + "products", HttpClient::largestJsonAnswer,
        [identifiers, completion](const HttpResponse& response) {
            std::vector<StoreProduct> products;
            const auto answer = foundation::parseJson(response.body);
            const Json& list = answer ? foundation::jsonMember(*answer, "products") : Json();
            // A missing or non-array products member gives an empty list rather than a failure.
            for (const Json& item : list.is_array() ? list : Json::array()) {
                StoreProduct product{foundation::jsonText(foundation::jsonMember(item, "productID")),
                                     foundation::jsonText(foundation::jsonMember(item, "title")),
                                     foundation::jsonDouble(foundation::jsonMember(item, "price")),
                                     foundation::jsonText(foundation::jsonMember(item, "displayPrice"))};
                // Only requested identifiers with a non-negative price are kept; any other item
                // the server lists is dropped.
                if (identifiers.contains(product.productIdentifier) && product.price >= 0) {
                    products.push_back(std::move(product));
                }
            }
            completion(std::move(products));
        },
        none);
}

void SandboxStore::purchase(const StoreProduct& product, std::function<void(PurchaseResult)> completion) {
    auto sheet = std::make_shared<ui::AlertView>(
        "Confirm your purchase", product.localizedTitle + "\n" + product.localizedPrice,
        std::weak_ptr<ui::AlertViewDelegate>(), "Cancel", std::vector<std::string>{"Buy"});
    sheet->setName("purchaseSheet");
    std::weak_ptr<ui::AlertView> shown = sheet;
    sheet->onButtonPressed = [this, shown, id = product.productIdentifier, completion](long index) {
        if (auto alert = shown.lock()) {
            // The handler holds the sheet only weakly because the sheet owns the handler. The
            // sheet is dismissed with the pressed index before completion runs.
            alert->dismissWithClickedButtonIndex(index, true);
        }
        if (index != buyButton) {
            completion(PurchaseResult::Cancelled);
            return;
        }
        recordPurchase(id);
        // The record is read back, so a purchase whose write failed reports Failed rather than
        // Purchased.
        completion(isPurchased(id) ? PurchaseResult::Purchased : PurchaseResult::Failed);
    };
    sheet->show();
}

std::set<std::string> SandboxStore::restoreCompletedTransactions() const {
    std::set<std::string> purchases;
    const auto text = FileManager::readFile(purchaseRecord());
    const auto record = text ? foundation::parseJson(*text) : std::nullopt;
    const Json& list = record ? foundation::jsonMember(*record, "purchases") : Json();
    // A missing file, unreadable JSON or a non-array list restores nothing; entries that are not
    // strings are skipped.
    for (const Json& item : list.is_array() ? list : Json::array()) {
        if (item.is_string()) {
            purchases.insert(item.get<std::string>());
        }
    }
    return purchases;
}

bool SandboxStore::isPurchased(const std::string& productID) const {
    return restoreCompletedTransactions().contains(productID);
}

void SandboxStore::recordPurchase(const std::string& productID) {
    // Read, insert, write back whole: the set keeps a product bought twice as one entry, and the
    // file is written with mode 0600.
    auto purchases = restoreCompletedTransactions();
    purchases.insert(productID);
    if (!FileManager::writeFileAtomically(purchaseRecord(), Json{{"purchases", purchases}}.dump(), 0600)) {
        foundation::Log::message("ERROR: the purchase record cannot be written");
    }
}

bool SandboxStore::isCurrent(const std::string& productID, unsigned ticket) const {
    const auto running = downloading.find(productID);
    // For example, a download cancelled under ticket 3 and restarted as ticket 4 makes every late
    // answer carrying 3 fail this check.
    return running != downloading.end() && running->second == ticket;
}

bool SandboxStore::startDownload(const std::string& productID) {
    if (downloading.contains(productID)) {
        return false;
    }
    // Tickets count up across the whole store, so restarting the same product gets a new ticket
    // rather than its earlier one.
    const unsigned ticket = ++nextTicket;
    downloading[productID] = ticket;
    // A product name that is not a safe file name gets no request. Its failure is still reported
    // asynchronously, and only if the download was not cancelled first.
    if (serverURL.empty() || !FileManager::isSafeFileName(productID)) {
        foundation::RunLoop::main().post([this, productID, ticket] {
            if (isCurrent(productID, ticket)) {
                finish(productID, [&productID](StoreContentObserver& observer) {
                    observer.contentDownloadFailed(productID, "the product has no content");
                });
            }
        });
        return true;
    }
    HttpClient::shared().download(
        serverURL + "content/" + HttpClient::percentEncode(productID), maximumPackageBytes,
        [this, productID, ticket](double fraction) {
            if (auto observer = contentObserver.lock(); observer && isCurrent(productID, ticket)) {
                observer->contentDownloadProgress(productID, static_cast<float>(fraction));
            }
        },
        [this, productID, ticket](const HttpResponse& response) {
            if (isCurrent(productID, ticket)) {
                unpack(productID, ticket, response.body);
            }
        },
        [this, productID, ticket](const HttpError& error) {
            if (isCurrent(productID, ticket)) {
                finish(productID, [&](StoreContentObserver& observer) {
                    observer.contentDownloadFailed(productID, error.description);
                });
            }
        });
    return true;
}

void SandboxStore::unpack(const std::string& productID, unsigned ticket, std::string package) {
    const std::filesystem::path folder = contentFolder(productID);
    // unpackLimits is copied at this point, so changing it later does not affect a package already
    // queued.
    unpacking->async([this, productID, ticket, folder, limits = unpackLimits, package = std::move(package)] {
        // Runs on the unpacking queue. The folder is cleared first so that leftovers from an
        // earlier delivery are not mixed into the new content.
        FileManager::removeItem(folder); // what an interrupted delivery left
        auto refusal = ContentPackage::unpack(package, folder / "Contents", limits);
        if (refusal) {
            FileManager::removeItem(folder);
        }
        foundation::RunLoop::main().post([this, productID, ticket, folder, refusal] {
            // If the download was cancelled or replaced during unpacking, its folder is removed
            // and nothing is reported.
            if (!isCurrent(productID, ticket)) {
                FileManager::removeItem(folder);
                return;
            }
            if (refusal) {
                foundation::Log::message("ERROR: the content of " + productID + " is refused: " + *refusal);
                finish(productID, [&](StoreContentObserver& observer) {
                    observer.contentDownloadFailed(productID, *refusal);
                });
                return;
            }
            finish(productID, [&](StoreContentObserver& observer) {
                observer.contentDownloadFinished(productID, folder);
            });
            // Removed only after the observer has returned, as the observer's contract states, so
            // the observer must copy anything it wants to keep.
            FileManager::removeItem(folder);
        });
    });
}

void SandboxStore::cancelDownload(const std::string& productID) {
    if (!downloading.contains(productID)) {
        return;
    }
    // Removing the entry in finish is what makes the pending request's later answers fail
    // isCurrent.
    finish(productID, [&](StoreContentObserver& observer) { observer.contentDownloadCancelled(productID); });
}

void SandboxStore::finish(const std::string& productID,
                          const std::function<void(StoreContentObserver&)>& report) {
    // Erased before reporting, so an observer that starts the same product's download again from
    // its callback is not refused.
    downloading.erase(productID);
    if (auto observer = contentObserver.lock()) {
        report(*observer);
    }
}

} // namespace services
