/*
 * Shared helpers for spread storage: whether iCloud is in use, resetting the spread and user-stats
 * singletons together, the cloud document store, and documents subfolders with listings filtered
 * by extension.
 */
#include "spreads/SpreadStorage.h"

#include "app/MorvaneUtilities.h"
#include "app/TarotCloudFileManager.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

bool SpreadStorage::iCloudChosen() {
    // Both are needed: the setting on without an available container counts as local storage.
    return MorvaneUtilities::iCloudContainer().has_value() && UserDefaults::getIsiCloudOn();
}

void SpreadStorage::reloadStores() {
    TarotSpreads::getInstance().reset();
    TarotUserStats::getInstance().reset();
}

services::CloudDocumentStore& SpreadStorage::cloudDocuments() {
    return *TarotCloudFileManager::getInstance().iCloudManager();
}

std::optional<std::filesystem::path> SpreadStorage::documentsFolder(const std::string& name,
                                                                    const std::string& what) {
    std::filesystem::path folder = foundation::Container::shared().documents() / name;
    // On failure it logs with `what` and the folder, e.g. "ERROR: Failed to create spreads
    // directory <folder>", and answers none.
    if (!foundation::FileManager::createDirectories(folder)) {
        foundation::Log::message("ERROR: Failed to create " + what + " directory " + folder.string());
        return std::nullopt;
    }
    return folder;
}

std::vector<std::string> SpreadStorage::filesWithExtension(const std::filesystem::path& folder,
                                                           std::string_view extension) {
    // Lists the folder's entry names and filters them as below.
    return filesWithExtension(foundation::FileManager::contentsOfDirectory(folder), extension);
}

std::vector<std::string> SpreadStorage::filesWithExtension(std::vector<std::string> listing,
                                                           std::string_view extension) {
    std::erase_if(listing, [&](const std::string& name) {
        // Names starting with a dot, such as ".DS_Store", are dropped, as is any name whose
        // extension, as pathExtension gives it, differs from `extension`.
        return name.front() == '.' || TarotCloudFileManager::pathExtension(name) != extension;
    });
    return listing;
}
