#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Json.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace foundation {

class DispatchQueue;

// One preference domain: a JSON object kept in one file. A change is seen at once in this process
// and written by the domain's writer thread, so the caller never waits for the disk: through a
// temporary file, a sync and a rename, under a lock that other processes honour too, so the file
// is always whole. Changes made while a write is under way go in the next one. flush() waits for
// the writes, and the application flushes every domain when it goes to the background or ends;
// a domain's destructor flushes too. Before each access the file is checked and re-read when
// another process replaced it (the widget reads the app group suite while the app writes it);
// changes of this process not written yet stay on top of what was read. Only a missing file is an
// empty domain. A file whose content is not a JSON object reads as empty and is logged; it is set
// aside, not overwritten, on the next change. A file that cannot be opened or read at all reads as
// empty, is logged and left alone: changes are refused until it can be read again.
// Dates are stored as {"$date": seconds}, bytes as {"$data": base64}. Safe from any thread.
class Preferences {
  public:
    // Library/Preferences/<bundle id>.json
    static Preferences& standard();
    // AppGroup/<name>/Library/Preferences/<name>.json, inside the group the widget can see.
    static Preferences& suite(const std::string& name);
    // The iCloud key-value store, iCloud/.kvstore.json; kept locally while signed out too.
    static Preferences& ubiquitous();
    // Forgets every cached domain and finds the files again in the current Container.
    static void resetAll();

    explicit Preferences(std::filesystem::path file);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    ~Preferences();

    std::optional<Json> objectForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    // Texts as they are, numbers in their decimal form; nullopt for anything else.
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Date> dateForKey(const std::string& key) const;
    std::optional<std::string> dataForKey(const std::string& key) const;
    // The whole domain as one JSON object.
    Json dictionaryRepresentation() const;
    std::vector<std::string> allKeys() const;

    // Storing null removes the key.
    void setObject(const std::string& key, Json value);
    // Several keys in one write (the later of two equal keys wins); none when nothing changes.
    void setObjects(std::vector<std::pair<std::string, Json>> values);
    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, long long value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, std::string value);
    void setDate(const std::string& key, Date value);
    void setData(const std::string& key, std::string_view bytes);
    void removeObjectForKey(const std::string& key);
    void removePersistentDomain();
    // Re-reads the file when it changed; false when the last write failed or the file is unreadable.
    // Does not wait for the writer: flush() does.
    bool synchronize();
    // Writes the changes not written yet and waits for them; false when they could not be written.
    bool flush();
    // flush() of every domain of the current container, as the app goes to the background or ends.
    static void flushAll();

    std::filesystem::path file() const;

    // The stored forms of dates and bytes, for dates and bytes inside arrays and dictionaries.
    static Json jsonFromDate(Date date);
    static std::optional<Date> dateFromJson(const Json& value);
    static Json jsonFromData(std::string_view bytes);
    static std::optional<std::string> dataFromJson(const Json& value);

  private:
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0;
        long long changed = 0;
        bool operator==(const FileStamp&) const = default;
    };

    struct Registry;
    using Locator = std::filesystem::path (*)(const std::string& name);
    static Preferences& domain(const std::string& key, const std::string& name, Locator locate);

    void repoint(std::filesystem::path newFile);
    void refreshLocked() const;
    void loadLocked() const;
    void cannotReadLocked(const std::string& reason) const;
    void forgetLocked() const;
    // Lays the changes not written yet over values just read from the file.
    void overlayPendingLocked() const;
    void scheduleWriteLocked();
    // Sets aside an unreadable file and sweeps stale temporaries, before a write.
    void prepareWriteLocked();
    std::optional<Json> valueLocked(const std::string& key) const;

    mutable std::mutex mutex;
    std::filesystem::path domainFile;
    mutable Json values = Json::object();
    // The loaded file stays open so its inode cannot be reused by a newer file unnoticed.
    mutable FileDescriptor loadedFile;
    mutable FileStamp loadedStamp;
    mutable bool unreadable = false;
    mutable bool inaccessible = false;
    bool lastWriteFailed = false;
    // A writer killed mid-save leaves its temporary file; the first save of this process sweeps up.
    bool temporariesSwept = false;
    // Changes not on disk yet, by key (null: removed), each with the number of the change that
    // made it, so a write forgets only what it wrote.
    std::map<std::string, std::pair<Json, unsigned long long>> pending;
    unsigned long long changes = 0;
    bool writeScheduled = false;
    // One write at a time; taken before `mutex`, which is let go while the file is written.
    std::mutex writing;
    // Made on the first change; declared last, so it finishes its work before the rest goes.
    std::unique_ptr<DispatchQueue> writer;
};

} // namespace foundation
