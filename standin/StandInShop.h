#pragma once

#include "standin/QueueLock.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ServiceDatabase;
namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// The store side of the stand-in: the test store's product list (prices of the shop decks) and
// each deck's content package, a tar archive of a deck folder. A package is made once, on first
// request, from the built-in deck of the app's bundle: its database with the meta row of the shop
// deck (id, name, product id, artists, version) and the pictures the database names. Packages are
// sent in small pieces, `deliverySeconds` apart in total, so a download's progress can be watched.
// Each package carries a strong entity tag of its bytes, so that a download that broke off asks
// for the rest (Range with If-Range) and gets it only while the package is still the same.
class StandInShop final {
  public:
    // `database` and `lock` are the service's; the shop reads its decks table under the lock.
    StandInShop(ServiceDatabase& database, QueueLock& lock) : database(database), lock(lock) {}

    // The app's bundle, whose built-in deck the packages are made from; without one there are none.
    void setBundle(std::filesystem::path folder);
    // How long a package takes to send (0 at first).
    void setDeliverySeconds(double seconds) { deliverySeconds = seconds; }

    // GET /store/products and GET /store/content/<product id>.
    void route(httplib::Server& server);

    // How many product lists were asked for so far (tests count the app's requests).
    int productListsServed() const { return productLists; }
    // How many package answers were the rest of a package, not the whole (206).
    int packagePartsServed() const { return packageParts; }
    // The next package answer ends its connection once this many bytes of the package are sent
    // (tests of a download that breaks off).
    void cutNextPackageAfter(std::size_t bytes) { cutAfter = bytes; }

    // A tar archive of these (name, bytes) entries, names taken as they are.
    static std::string tarArchive(const std::vector<std::pair<std::string, std::string>>& entries);
    // Serves these bytes as the product's package from now on (tests of hostile packages).
    void setPackage(const std::string& productID, std::string bytes);

  private:
    struct Package {
        std::string bytes;
        std::string entityTag;
    };

    static std::shared_ptr<const Package> packageOf(std::string bytes);
    std::shared_ptr<const Package> package(const std::string& productID);
    void servePackage(const httplib::Request& request, httplib::Response& response);
    std::optional<std::string> buildPackage(const std::string& productID);
    std::string products();

    ServiceDatabase& database;
    std::atomic<int> productLists = 0;
    std::atomic<int> packageParts = 0;
    std::atomic<std::size_t> cutAfter = 0;
    QueueLock& lock;
    std::filesystem::path bundle;
    std::atomic<double> deliverySeconds = 0;
    std::mutex packagesLock;
    // Held while a package is built, so that requests for it at once wait for the one build
    // instead of each making a copy of its own.
    std::mutex buildLock;
    std::map<std::string, std::shared_ptr<const Package>> packages;
};
