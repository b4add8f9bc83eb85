#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {
class CloudDocumentStore;
}

// Where the saved spreads and the card statistics keep their files: the storage choice, asked
// afresh at every load, save and delete, and the local folders. Stateless; any thread.
class SpreadStorage final {
  public:
    SpreadStorage() = delete;

    // iCloud storage is in use while the app's iCloud container is available and the user chose it.
    static bool iCloudChosen();
    // The saved spreads and the statistics load again from where iCloudChosen() now points: after
    // the user's choice or the iCloud account changed.
    static void reloadStores();
    // The app's iCloud documents, through the iCloud front (made on first use).
    static services::CloudDocumentStore& cloudDocuments();
    // Documents/<name>, made when missing; none, and the log line "ERROR: Failed to create <what>
    // directory <path>", when it cannot be made.
    static std::optional<std::filesystem::path> documentsFolder(const std::string& name,
                                                                const std::string& what);
    // The visible entries of the folder with that extension, in name order.
    static std::vector<std::string> filesWithExtension(const std::filesystem::path& folder,
                                                       std::string_view extension);
    // The same, picked from a folder's listing already made.
    static std::vector<std::string> filesWithExtension(std::vector<std::string> listing,
                                                       std::string_view extension);
};
