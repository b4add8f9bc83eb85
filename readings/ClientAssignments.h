#pragma once

#include <filesystem>

// The reader's desk's assignments database. For now only its removal, which the passcode erase
// asks for; the desk itself comes with the online readings. Any thread.
class ClientAssignments final {
  public:
    ClientAssignments() = delete;

    // Documents/ClientReadings_v3-0.sqlite
    static std::filesystem::path assignmentsDBPath();
    // Removes the database file when there is one; a failure is logged and otherwise ignored.
    static void deleteAssignmentsDB();
};
