/*
 * Serves the test store's product list and each shop deck's content package as a tar archive.
 * `products` reads the service's decks table under the service lock and prices each deck.
 * `package` looks a package up in a cache guarded by `packagesLock`, and builds a missing one
 * under `buildLock`. `buildPackage` copies the bundle's deck database to a scratch file, rewrites
 * its meta row, gathers the pictures it names and archives them with `tarArchive`. `servePackage`
 * sends the bytes in paced pieces with a strong entity tag and honours or refuses a Range request
 * according to If-Range.
 */
#include "standin/StandInShop.h"

#include "standin/ServiceDatabase.h"
#include "standin/StandInServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sodium.h>
#include <sstream>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

// Tar headers and the padding after each entry's bytes are whole blocks of this size.
constexpr std::size_t tarBlock = 512;
// A package goes out in about this many writes, which the server spaces `deliverySeconds /
// deliveryPieces` apart.
constexpr std::size_t deliveryPieces = 40;

// Prices of the paid demo decks; a paid deck not listed here costs the first tier.
const std::map<std::string, std::pair<double, std::string>> prices = {
    {"deck.tidewater", {2.99, "$2.99"}},
    {"deck.orchard", {1.99, "$1.99"}},
};
const std::pair<double, std::string> firstTier = {0.99, "$0.99"};

// Writes `value` as zero-padded octal in the field's first width-1 bytes and leaves its last byte
// as it was; for example, width 8 and 0644 give "0000644".
void putOctal(std::string& header, std::size_t offset, std::size_t width, unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1), value);
    header.replace(offset, width - 1, text, width - 1);
}

// Returns nullopt when the file cannot be opened, otherwise every byte of it.
std::optional<std::string> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// How a package's bytes go out: in pieces (which the server sends a pause apart), and, when a test
// asks, only until the connection is cut after `cutAfter` bytes of the package (0: never).
struct Delivery {
    std::shared_ptr<const std::string> bytes;
    std::size_t piece;
    std::size_t cutAfter;

    // Returning false ends the answer, which is how a cut happens. With 1000 bytes, a piece of 26
    // and `cutAfter` 100, the write at offset 78 sends 22 bytes and the call at offset 100 returns
    // false.
    bool send(std::size_t offset, httplib::DataSink& sink,
              std::size_t length = std::numeric_limits<std::size_t>::max()) const {
        const std::size_t end = cutAfter > 0 ? std::min(cutAfter, bytes->size()) : bytes->size();
        if (offset >= end) {
            return false;
        }
        return sink.write(bytes->data() + offset, std::min({piece, length, end - offset}));
    }
};

// A picture name of the deck database, when it is a plain file name of the bundle.
bool isPlainName(const std::string& name) {
    // Keeps a database-supplied name from reaching outside the bundle folder when it is joined to
    // it.
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

} // namespace

// Drops every cached package, including any from `setPackage`, so that later requests build from
// the new folder.
void StandInShop::setBundle(std::filesystem::path folder) {
    std::lock_guard guard(packagesLock);
    bundle = std::move(folder);
    packages.clear();
}

// Each entry is written as a ustar header with mode 0644, owner 0 and time 0, followed by its
// bytes padded to a block. Names longer than 100 bytes are cut to 100.
std::string StandInShop::tarArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string archive;
    for (const auto& [name, bytes] : entries) {
        std::string header(tarBlock, '\0');
        header.replace(0, std::min<std::size_t>(name.size(), 100), name.substr(0, 100));
        putOctal(header, 100, 8, 0644);
        putOctal(header, 108, 8, 0);
        putOctal(header, 116, 8, 0);
        putOctal(header, 124, 12, bytes.size());
        putOctal(header, 136, 12, 0);
        header[156] = '0';
        header.replace(257, 6, std::string("ustar\0", 6));
        header.replace(263, 2, "00");
        // The checksum is taken over the header with this field counted as eight spaces, then
        // written as six octal digits over them.
        header.replace(148, 8, "        ");
        unsigned sum = 0;
        for (unsigned char c : header) {
            sum += c;
        }
        putOctal(header, 148, 7, sum);
        archive += header;
        archive += bytes;
        // Pads the entry to the next block boundary: a 700-byte entry gets 324 zero bytes, and a
        // 1024-byte entry gets none.
        archive.append((tarBlock - bytes.size() % tarBlock) % tarBlock, '\0');
    }
    // Two zero blocks mark the end of the archive.
    archive.append(2 * tarBlock, '\0');
    return archive;
}

std::shared_ptr<const StandInShop::Package> StandInShop::packageOf(std::string bytes) {
    // A strong validator: a digest of the bytes, which a package made again from the same deck
    // keeps, and any change of a byte changes.
    unsigned char digest[crypto_generichash_BYTES];
    // A BLAKE2b digest of libsodium's default length, sent as quoted hex so that it forms a valid
    // ETag.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size(), nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::make_shared<const Package>(Package{std::move(bytes), "\"" + std::string(hex) + "\""});
}

void StandInShop::setPackage(const std::string& productID, std::string bytes) {
    // The digest is computed before the lock is taken, so lookups do not wait on hashing.
    auto made = packageOf(std::move(bytes));
    std::lock_guard guard(packagesLock);
    packages[productID] = std::move(made);
}

std::string StandInShop::products() {
    Json list = Json::array();
    std::lock_guard guard(lock);
    for (const Json& row : database.query("SELECT productID, title, free FROM decks ORDER BY deckID")) {
        const std::string id = row["productID"].get<std::string>();
        const bool free = row["free"].get<long long>() != 0;
        const auto found = prices.find(id);
        // A free deck shows 0 and "Free"; a paid deck takes its listed price, or `firstTier` when
        // it has none.
        const auto& [price, text] = free ? std::pair<double, std::string>{0, "Free"}
                                         : (found != prices.end() ? found->second : firstTier);
        list.push_back(
            {{"productID", id}, {"title", row["title"]}, {"price", price}, {"displayPrice", text}});
    }
    return Json{{"products", list}}.dump();
}

// Returns nullptr when the product has no deck row or the bundle has no deck database. A failed
// build is not cached, so it is tried again on the next request.
std::shared_ptr<const StandInShop::Package> StandInShop::package(const std::string& productID) {
    const auto made = [&]() -> std::shared_ptr<const Package> {
        std::lock_guard guard(packagesLock);
        const auto found = packages.find(productID);
        return found == packages.end() ? nullptr : found->second;
    };
    if (auto found = made()) {
        return found;
    }
    std::lock_guard building(buildLock);
    // Looks again because another request may have finished the build while this one waited for
    // `buildLock`.
    if (auto found = made()) {
        return found;
    }
    // The build runs without `packagesLock`, so cached packages of other products are still served
    // meanwhile.
    auto built = buildPackage(productID);
    if (!built) {
        return nullptr;
    }
    auto package = packageOf(std::move(*built));
    std::lock_guard guard(packagesLock);
    packages[productID] = package;
    return package;
}

std::optional<std::string> StandInShop::buildPackage(const std::string& productID) {
    Json deck;
    {
        std::lock_guard guard(lock);
        deck = database.queryRow("SELECT * FROM decks WHERE productID = ?", {productID});
    }
    std::filesystem::path folder;
    {
        std::lock_guard guard(packagesLock);
        folder = bundle;
    }
    // An empty or unset bundle gives no readable source, so no package is built.
    const auto source = readBytes(folder / "tarotdeck.sqlite");
    if (deck.is_null() || !source) {
        return std::nullopt;
    }
    // The shop deck's database: the built-in one with the shop deck's meta row.
    char scratch[] = "/tmp/standin-deck-XXXXXX";
    // Only the unique name is needed; the file is rewritten through a stream by that name.
    const int fd = mkstemp(scratch);
    if (fd < 0) {
        return std::nullopt;
    }
    close(fd);
    const std::filesystem::path copy = scratch;
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << *source;
    std::vector<std::pair<std::string, std::string>> entries;
    std::set<std::string> pictures;
    try {
        ServiceDatabase deckDatabase(copy.string());
        // No WHERE clause, so every meta row takes the shop deck's values; the version is stored
        // as text.
        deckDatabase.execute("UPDATE meta SET id = ?, name = ?, productID = ?, author = ?, version = ?",
                             {deck["deckID"], deck["title"], productID, deck["artists"],
                              std::to_string(deck["version"].get<long long>())});
        for (const Json& row :
             deckDatabase.query("SELECT picture AS name FROM deck UNION SELECT filename FROM "
                                "cardbacks UNION SELECT cover FROM meta")) {
            // UNION removes repeated names. A NULL name becomes "", which `isPlainName` then
            // rejects.
            pictures.insert(row["name"].is_string() ? row["name"].get<std::string>() : "");
        }
        for (const Json& row : deckDatabase.query("SELECT attributes FROM tablecloths")) {
            const std::string attributes = row["attributes"].get<std::string>();
            if (attributes.starts_with("file:")) {
                // A tablecloth such as "file:linen.png" contributes "linen.png".
                pictures.insert(attributes.substr(5));
            }
        }
    } catch (const std::exception&) {
        std::filesystem::remove(copy);
        return std::nullopt;
    }
    // The copy is read only after `deckDatabase` has gone out of scope at the end of the try
    // block, so its update is in the file.
    entries.emplace_back("tarotdeck.sqlite", readBytes(copy).value_or(""));
    std::filesystem::remove(copy);
    for (const std::string& name : pictures) {
        // Pictures missing from the bundle are left out without error; the ordered set puts them
        // in name order.
        if (const auto bytes = isPlainName(name) ? readBytes(folder / name) : std::nullopt) {
            entries.emplace_back(name, *bytes);
        }
    }
    return tarArchive(entries);
}

void StandInShop::route(httplib::Server& server) {
    server.Get("/store/products", [this](const httplib::Request&, httplib::Response& response) {
        // The counter is atomic because answers run on the server's threads.
        ++productLists;
        response.set_content(products(), "application/json");
    });
    // Product ids of the decks table only; the pattern admits no path.
    server.Get(R"(/store/content/([A-Za-z0-9._-]{1,80}))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // The pattern allows only 1 to 80 letters, digits, dots, underscores and
                   // dashes; the id then matters only as a key of the decks table.
                   servePackage(request, response);
               });
}

void StandInShop::servePackage(const httplib::Request& request, httplib::Response& response) {
    const auto found = package(request.matches[1]);
    if (!found) {
        // A miss returns before `cutAfter` is taken, so a pending cut stays for the next package
        // that is found.
        response.status = 404;
        return;
    }
    response.set_header("ETag", found->entityTag);
    response.set_header("Accept-Ranges", "bytes");
    // The aliasing pointer keeps the whole Package alive while it points at its bytes. `exchange`
    // makes a cut apply to one answer only. A 1000-byte package gives pieces of 26 bytes.
    Delivery delivery{std::shared_ptr<const std::string>(found, &found->bytes),
                      std::max<std::size_t>(1, found->bytes.size() / deliveryPieces + 1),
                      cutAfter.exchange(0)};
    // Shared by every answer that sends the package, and paced by the server without a thread.
    StandInServer::shareAnswer(delivery.bytes,
                               std::chrono::duration<double>(deliverySeconds / deliveryPieces));
    // The rest of a package that has changed since the first part is not asked for: the whole of
    // the new one is. The server applies a parsed Range to every answer of a known length, so the
    // whole goes without one, in chunks.
    const bool asksForPart = !request.ranges.empty();
    if (asksForPart && request.has_header("If-Range") &&
        request.get_header_value("If-Range") != found->entityTag) {
        // A chunked answer has no known length, so the server applies no Range and the client gets
        // the new package in full.
        response.status = 200;
        response.set_chunked_content_provider("application/x-tar",
                                              [delivery](std::size_t offset, httplib::DataSink& sink) {
                                                  if (offset < delivery.bytes->size()) {
                                                      return delivery.send(offset, sink);
                                                  }
                                                  // Reached only when no cut is set; with a cut,
                                                  // `send` returns false first and the connection
                                                  // closes.
                                                  sink.done();
                                                  return true;
                                              });
        return;
    }
    if (asksForPart) {
        // Counts a Range request that had no If-Range or one that matches the current tag.
        ++packageParts;
    }
    // With a known length, the server turns a parsed Range into the offset and length passed here.
    response.set_content_provider(
        found->bytes.size(), "application/x-tar",
        [delivery](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return delivery.send(offset, sink, length);
        });
}
