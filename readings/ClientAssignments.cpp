#include "readings/ClientAssignments.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

std::filesystem::path ClientAssignments::assignmentsDBPath() {
    return foundation::Container::shared().documents() / "ClientReadings_v3-0.sqlite";
}

void ClientAssignments::deleteAssignmentsDB() {
    const auto database = assignmentsDBPath();
    if (!foundation::FileManager::fileExists(database)) {
        return;
    }
    if (!foundation::FileManager::removeItem(database)) {
        foundation::Log::message("Error removing client assignments DB at path: " + database.string());
    }
}
