#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ClientAssignment;
class Database;
class DatabaseStatement;
class UserSpread;
namespace foundation {
class WriteThroughQueue;
} // namespace foundation

// The reader's desk's store: the SQLite file "ClientReadings_v3-0.sqlite" in Documents (seeded from
// the bundle's empty copy) holding one row per reading assigned to the reader and the rows of their
// spreads, for the signed-in account only. Class methods only; every operation opens and closes its
// own connection, and every value is bound, never formatted into SQL. Main thread; the flushes of
// the reader's changes written back run on the store's write-through queue.
class ClientAssignments final {
  public:
    using SyncSuccess = std::function<void(bool updated)>;
    using SyncFailure = std::function<void(const std::string& message, bool unreachable)>;

    ClientAssignments() = delete;

    // Documents/ClientReadings_v3-0.sqlite
    static std::filesystem::path assignmentsDBPath();
    // The file opened for the signed-in account; a file of another account is replaced by an
    // empty copy first. None when it cannot be opened.
    static std::unique_ptr<Database> openAssignmentsDB();
    // Removes the database file when there is one; a failure is logged and otherwise ignored.
    static void deleteAssignmentsDB();

    // Stores a reading of the clients/upload answer, or merges the service's status change into the
    // stored one; true when the store was written. A record without a positive whole-number "id" is
    // refused.
    static bool saveUploadedReadingAssignment(const foundation::Json& reading);
    // Stores the readings of one clients/upload answer as saveUploadedReadingAssignment stores each,
    // through one opening of the file and in one transaction; answers how many it wrote.
    static unsigned saveUploadedReadingAssignments(const foundation::Json& readings);
    // Inserts the spreads of a "spreadlist" not stored yet; answers how many were inserted.
    static unsigned saveUploadedClientSpreads(const foundation::Json& spreadlist, Database& database);
    // Stamps the assignment's `lastedit` with the time written and writes the reader's changes back
    // into the file of the account signed in now; answers once they are committed, without waiting
    // for the disk. False, logged, when there is no file to write back to, the file is another
    // account's or the write fails.
    static bool update(ClientAssignment& assignment);
    // The serial queue on which update's writes are flushed to the disk.
    static foundation::WriteThroughQueue& writeThroughQueue();

    // Readings new, in progress, with the client's reply or awaiting the client's answer (1, 3, 5, 2),
    // each with its own spreads.
    static std::vector<std::shared_ptr<ClientAssignment>> getInProgressAssignments();
    // Every reading of that client, without spreads.
    static std::vector<std::shared_ptr<ClientAssignment>> getPreviousReadingsForClient(unsigned client);

    static std::shared_ptr<ClientAssignment> extractAssignmentFromDBResult(DatabaseStatement& row);
    static std::shared_ptr<UserSpread> extractSpreadFromDBResult(DatabaseStatement& row);

    // clients/sync for the reading's draft; exactly one of the handlers runs, on the main thread.
    static void syncReadingWithWebsite(const std::shared_ptr<ClientAssignment>& assignment,
                                       SyncSuccess success, SyncFailure failure);
};
