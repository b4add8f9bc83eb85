#include "standin/StandInShop.h"

#include "standin/ServiceDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

constexpr std::size_t tarBlock = 512;
constexpr std::size_t deliveryPieces = 40;

// Prices of the paid demo decks; a paid deck not listed here costs the first tier.
const std::map<std::string, std::pair<double, std::string>> prices = {
    {"deck.tidewater", {2.99, "$2.99"}},
    {"deck.orchard", {1.99, "$1.99"}},
};
const std::pair<double, std::string> firstTier = {0.99, "$0.99"};

void putOctal(std::string& header, std::size_t offset, std::size_t width, unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1), value);
    header.replace(offset, width - 1, text, width - 1);
}

std::optional<std::string> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A picture name of the deck database, when it is a plain file name of the bundle.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

} // namespace

void StandInShop::setBundle(std::filesystem::path folder) {
    std::lock_guard guard(packagesLock);
    bundle = std::move(folder);
    packages.clear();
}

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
        header.replace(148, 8, "        ");
        unsigned sum = 0;
        for (unsigned char c : header) {
            sum += c;
        }
        putOctal(header, 148, 7, sum);
        archive += header;
        archive += bytes;
        archive.append((tarBlock - bytes.size() % tarBlock) % tarBlock, '\0');
    }
    archive.append(2 * tarBlock, '\0');
    return archive;
}

void StandInShop::setPackage(const std::string& productID, std::string bytes) {
    std::lock_guard guard(packagesLock);
    packages[productID] = std::move(bytes);
}

std::string StandInShop::products() {
    Json list = Json::array();
    std::lock_guard guard(lock);
    for (const Json& row : database.query("SELECT productID, title, free FROM decks ORDER BY deckID")) {
        const std::string id = row["productID"].get<std::string>();
        const bool free = row["free"].get<long long>() != 0;
        const auto found = prices.find(id);
        const auto& [price, text] = free ? std::pair<double, std::string>{0, "Free"}
                                         : (found != prices.end() ? found->second : firstTier);
        list.push_back(
            {{"productID", id}, {"title", row["title"]}, {"price", price}, {"displayPrice", text}});
    }
    return Json{{"products", list}}.dump();
}

std::optional<std::string> StandInShop::package(const std::string& productID) {
    {
        std::lock_guard guard(packagesLock);
        if (const auto found = packages.find(productID); found != packages.end()) {
            return found->second;
        }
    }
    auto built = buildPackage(productID);
    if (built) {
        std::lock_guard guard(packagesLock);
        packages.emplace(productID, *built);
    }
    return built;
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
    const auto source = readBytes(folder / "tarotdeck.sqlite");
    if (deck.is_null() || !source) {
        return std::nullopt;
    }
    // The shop deck's database: the built-in one with the shop deck's meta row.
    char scratch[] = "/tmp/standin-deck-XXXXXX";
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
        deckDatabase.execute("UPDATE meta SET id = ?, name = ?, productID = ?, author = ?, version = ?",
                             {deck["deckID"], deck["title"], productID, deck["artists"],
                              std::to_string(deck["version"].get<long long>())});
        for (const Json& row :
             deckDatabase.query("SELECT picture AS name FROM deck UNION SELECT filename FROM "
                                "cardbacks UNION SELECT cover FROM meta")) {
            pictures.insert(row["name"].is_string() ? row["name"].get<std::string>() : "");
        }
        for (const Json& row : deckDatabase.query("SELECT attributes FROM tablecloths")) {
            const std::string attributes = row["attributes"].get<std::string>();
            if (attributes.starts_with("file:")) {
                pictures.insert(attributes.substr(5));
            }
        }
    } catch (const std::exception&) {
        std::filesystem::remove(copy);
        return std::nullopt;
    }
    entries.emplace_back("tarotdeck.sqlite", readBytes(copy).value_or(""));
    std::filesystem::remove(copy);
    for (const std::string& name : pictures) {
        if (const auto bytes = isPlainName(name) ? readBytes(folder / name) : std::nullopt) {
            entries.emplace_back(name, *bytes);
        }
    }
    return tarArchive(entries);
}

void StandInShop::route(httplib::Server& server) {
    server.Get("/store/products", [this](const httplib::Request&, httplib::Response& response) {
        ++productLists;
        response.set_content(products(), "application/json");
    });
    // Product ids of the decks table only; the pattern admits no path.
    server.Get(R"(/store/content/([A-Za-z0-9._-]{1,80}))", [this](const httplib::Request& request,
                                                                  httplib::Response& response) {
        const auto bytes = package(request.matches[1]);
        if (!bytes) {
            response.status = 404;
            return;
        }
        const std::size_t piece = std::max<std::size_t>(1, bytes->size() / deliveryPieces + 1);
        const auto pause = std::chrono::duration<double>(deliverySeconds / deliveryPieces);
        response.set_content_provider(
            bytes->size(), "application/x-tar",
            [bytes = *bytes, piece, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                const std::size_t length = std::min(piece, bytes.size() - offset);
                if (pause.count() > 0) {
                    std::this_thread::sleep_for(pause);
                }
                return sink.write(bytes.data() + offset, length);
            });
    });
}
