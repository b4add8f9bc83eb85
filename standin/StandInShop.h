#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ServiceDatabase;
namespace httplib {
class Server;
}

// The store side of the stand-in: the test store's product list (prices of the shop decks) and
// each deck's content package, a tar archive of a deck folder. A package is made once, on first
// request, from the built-in deck of the app's bundle: its database with the meta row of the shop
// deck (id, name, product id, artists, version) and the pictures the database names. Packages are
// sent in small pieces, `deliverySeconds` apart in total, so a download's progress can be watched.
class StandInShop final {
  public:
    // `database` and `lock` are the service's; the shop reads its decks table under the lock.
    StandInShop(ServiceDatabase& database, std::mutex& lock) : database(database), lock(lock) {}

    // The app's bundle, whose built-in deck the packages are made from; without one there are none.
    void setBundle(std::filesystem::path folder);
    // How long a package takes to send (0 at first).
    void setDeliverySeconds(double seconds) { deliverySeconds = seconds; }

    // GET /store/products and GET /store/content/<product id>.
    void route(httplib::Server& server);

    // How many product lists were asked for so far (tests count the app's requests).
    int productListsServed() const { return productLists; }

    // A tar archive of these (name, bytes) entries, names taken as they are.
    static std::string tarArchive(const std::vector<std::pair<std::string, std::string>>& entries);
    // Serves these bytes as the product's package from now on (tests of hostile packages).
    void setPackage(const std::string& productID, std::string bytes);

  private:
    std::optional<std::string> package(const std::string& productID);
    std::optional<std::string> buildPackage(const std::string& productID);
    std::string products();

    ServiceDatabase& database;
    std::atomic<int> productLists = 0;
    std::mutex& lock;
    std::filesystem::path bundle;
    std::atomic<double> deliverySeconds = 0;
    std::mutex packagesLock;
    std::map<std::string, std::string> packages;
};
