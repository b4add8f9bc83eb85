#include "spreads/SpreadStorage.h"

#include "app/MorvaneUtilities.h"
#include "app/TarotCloudFileManager.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

bool SpreadStorage::iCloudChosen() {
    return MorvaneUtilities::iCloudContainer().has_value() && UserDefaults::getIsiCloudOn();
}

services::CloudDocumentStore& SpreadStorage::cloudDocuments() {
    return *TarotCloudFileManager::getInstance().iCloudManager();
}

std::optional<std::filesystem::path> SpreadStorage::documentsFolder(const std::string& name,
                                                                    const std::string& what) {
    std::filesystem::path folder = foundation::Container::shared().documents() / name;
    if (!foundation::FileManager::createDirectories(folder)) {
        foundation::Log::message("ERROR: Failed to create " + what + " directory " + folder.string());
        return std::nullopt;
    }
    return folder;
}

std::vector<std::string> SpreadStorage::filesWithExtension(const std::filesystem::path& folder,
                                                           std::string_view extension) {
    std::vector<std::string> names;
    for (std::string& name : foundation::FileManager::contentsOfDirectory(folder)) {
        if (name.front() != '.' && TarotCloudFileManager::pathExtension(name) == extension) {
            names.push_back(std::move(name));
        }
    }
    return names;
}
