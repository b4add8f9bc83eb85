#include "platform/foundation/Preferences.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace foundation {

namespace fs = std::filesystem;

namespace {

// Writers of one domain, in this process or another, take this lock around read-modify-write so
// that no change is lost between re-reading the file and replacing it.
FileDescriptor lockDomain(const fs::path& file) {
    FileManager::createDirectories(file.parent_path());
    fs::path lockFile = file;
    lockFile += ".lock";
    FileDescriptor fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    while (fd.isValid() && ::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    return fd;
}

// Every domain is located again whenever the container is pointed elsewhere, read or not: finding
// its file makes no folder, its writer does (lockDomain), so a domain never written leaves nothing.
fs::path standardFile(const std::string&) {
    return Container::shared().preferences(Container::Folder::Named) /
           (Bundle::main().identifier() + ".json");
}

fs::path suiteFile(const std::string& name) {
    fs::path folder =
        Container::shared().appGroup(name, Container::Folder::Named) / "Library" / "Preferences";
    return FileManager::childPath(folder, name + ".json").value_or(folder / ".refused.json");
}

fs::path ubiquitousFile(const std::string&) {
    return Container::shared().iCloudStorage() / ".kvstore.json";
}

} // namespace

struct Preferences::Registry {
    std::mutex mutex;
    unsigned long long generation = 0;
    std::map<std::string, std::pair<std::unique_ptr<Preferences>, std::function<fs::path()>>> domains;

    static Registry& shared() {
        // The domains' writers report to the main loop, which therefore has to outlive them.
        RunLoop::main();
        static Registry registry;
        return registry;
    }

    void repointAll() {
        for (auto& [key, entry] : domains) {
            entry.first->repoint(entry.second());
        }
    }
};

Preferences& Preferences::domain(const std::string& key, const std::string& name, Locator locate) {
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    if (auto generation = Container::shared().generation(); generation != registry.generation) {
        registry.generation = generation;
        registry.repointAll();
    }
    auto& entry = registry.domains[key];
    if (!entry.first) {
        entry.second = [locate, name] { return locate(name); };
        entry.first = std::make_unique<Preferences>(entry.second());
    }
    return *entry.first;
}

Preferences& Preferences::standard() {
    return domain("standard", {}, standardFile);
}

Preferences& Preferences::suite(const std::string& name) {
    return domain("suite:" + name, name, suiteFile);
}

Preferences& Preferences::ubiquitous() {
    return domain("ubiquitous", {}, ubiquitousFile);
}

void Preferences::flushAll() {
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    for (auto& [key, entry] : registry.domains) {
        entry.first->flush();
    }
}

void Preferences::resetAll() {
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    registry.generation = Container::shared().generation();
    registry.repointAll();
}

Preferences::Preferences(fs::path file) : domainFile(std::move(file)) {}

Preferences::~Preferences() {
    flush();
}

void Preferences::repoint(fs::path newFile) {
    // What was changed in the old container is written there.
    flush();
    std::lock_guard lock(mutex);
    domainFile = std::move(newFile);
    forgetLocked();
    lastWriteFailed = false;
    temporariesSwept = false;
}

fs::path Preferences::file() const {
    std::lock_guard lock(mutex);
    return domainFile;
}

void Preferences::forgetLocked() const {
    values = Json::object();
    loadedFile.close();
    loadedStamp = {};
    unreadable = false;
    inaccessible = false;
}

namespace {

template <typename Stamp> Stamp stampOf(const struct stat& status) {
    return Stamp{status.st_dev, status.st_ino, status.st_size,
                 status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec,
                 status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec};
}

} // namespace

void Preferences::refreshLocked() const {
    struct stat status {};
    if (::stat(domainFile.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            forgetLocked();
            overlayPendingLocked();
        } else {
            cannotReadLocked(std::strerror(errno));
        }
        return;
    }
    if (loadedFile.isValid() && stampOf<FileStamp>(status) == loadedStamp) {
        return;
    }
    loadLocked();
}

// A file that is there but cannot be opened or read now (permissions, no file handles left, an
// I/O error) may well hold every setting: it reads as empty, and no write replaces it until a
// later access reads it again.
void Preferences::cannotReadLocked(const std::string& reason) const {
    const bool known = inaccessible;
    forgetLocked();
    inaccessible = true;
    if (!known) {
        Log::message("Preferences: " + domainFile.string() + " cannot be read (" + reason +
                     "); it is left as it is and not written until it can be read");
    }
}

void Preferences::loadLocked() const {
    FileDescriptor fd(::open(domainFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isValid() && errno == ENOENT) {
        forgetLocked();
        overlayPendingLocked();
        return;
    }
    struct stat status {};
    if (!fd.isValid() || ::fstat(fd.get(), &status) != 0) {
        cannotReadLocked(std::strerror(errno));
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        cannotReadLocked("not a file");
        return;
    }
    auto bytes = FileManager::readAll(fd.get(), static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
    if (!bytes) {
        cannotReadLocked(std::strerror(errno));
        return;
    }
    forgetLocked();
    std::optional<Json> parsed = parseJson(*bytes);
    if (parsed && parsed->is_object()) {
        values = std::move(*parsed);
    } else {
        unreadable = true;
        Log::message("Preferences: " + domainFile.string() + " is unreadable; it reads as an empty domain");
    }
    loadedFile = std::move(fd);
    loadedStamp = stampOf<FileStamp>(status);
    overlayPendingLocked();
}

void Preferences::prepareWriteLocked() {
    if (!temporariesSwept) {
        FileManager::removeStaleTemporaries(domainFile);
        temporariesSwept = true;
    }
    if (unreadable) {
        fs::path aside = domainFile;
        aside += ".corrupt";
        std::rename(domainFile.c_str(), aside.c_str());
        Log::message("Preferences: kept the unreadable file as " + aside.string());
        unreadable = false;
    }
}

void Preferences::scheduleWriteLocked() {
    if (writeScheduled) {
        return;
    }
    writeScheduled = true;
    if (!writer) {
        writer = std::make_unique<DispatchQueue>(domainFile.filename().string() + ".writer");
    }
    writer->async([this] {
        {
            std::lock_guard lock(mutex);
            writeScheduled = false;
        }
        flush();
    });
}

bool Preferences::flush() {
    std::lock_guard oneWrite(writing);
    std::unique_lock lock(mutex);
    if (pending.empty() && !lastWriteFailed) {
        return true;
    }
    const fs::path file = domainFile;
    lock.unlock();
    // Under the domain lock no other writer's change can be lost between re-reading the file and
    // replacing it.
    FileDescriptor domainLock = lockDomain(file);
    lock.lock();
    if (!domainLock.isValid()) {
        Log::message("Preferences: cannot lock " + file.string() + " (" + std::strerror(errno) +
                     "); the change is not saved yet");
        lastWriteFailed = true;
        return false;
    }
    refreshLocked();
    if (inaccessible) {
        lastWriteFailed = true;
        return false;
    }
    prepareWriteLocked();
    const std::string text = dumpJson(values);
    const unsigned long long written = changes;
    // The disk is slow: readers and new changes go on meanwhile, and what they see of the file
    // being replaced is either the old one or this one with the newer changes laid over it.
    lock.unlock();
    const bool saved = FileManager::writeFileAtomically(file, text);
    FileDescriptor fd(saved ? ::open(file.c_str(), O_RDONLY | O_CLOEXEC) : -1);
    struct stat status {};
    const bool stamped = fd.isValid() && ::fstat(fd.get(), &status) == 0;
    lock.lock();
    lastWriteFailed = !saved;
    if (!saved) {
        Log::message("Preferences: could not write " + file.string());
        return false;
    }
    std::erase_if(pending, [written](const auto& entry) { return entry.second.second <= written; });
    // Under the domain lock nobody else has replaced the file yet: what is there now is ours.
    if (stamped && file == domainFile) {
        loadedFile = std::move(fd);
        loadedStamp = stampOf<FileStamp>(status);
    }
    return true;
}

void Preferences::overlayPendingLocked() const {
    for (const auto& [key, change] : pending) {
        if (change.first.is_null()) {
            values.erase(key);
        } else {
            values[key] = change.first;
        }
    }
}

std::optional<Json> Preferences::valueLocked(const std::string& key) const {
    refreshLocked();
    auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<Json> Preferences::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex);
    return valueLocked(key);
}

bool Preferences::boolForKey(const std::string& key) const {
    return jsonBool(objectForKey(key).value_or(Json()));
}

long long Preferences::integerForKey(const std::string& key) const {
    return jsonInteger(objectForKey(key).value_or(Json()));
}

double Preferences::doubleForKey(const std::string& key) const {
    return jsonDouble(objectForKey(key).value_or(Json()));
}

std::optional<std::string> Preferences::stringForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    if (value->is_number()) {
        return value->dump();
    }
    return std::nullopt;
}

std::optional<Date> Preferences::dateForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value ? dateFromJson(*value) : std::nullopt;
}

std::optional<std::string> Preferences::dataForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value ? dataFromJson(*value) : std::nullopt;
}

Json Preferences::dictionaryRepresentation() const {
    std::lock_guard lock(mutex);
    refreshLocked();
    return values;
}

std::vector<std::string> Preferences::allKeys() const {
    std::lock_guard lock(mutex);
    refreshLocked();
    std::vector<std::string> keys;
    for (const auto& item : values.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

namespace {

// Sets (or, for null, removes) one key; false when the domain already held just that.
bool applyValue(Json& domain, const std::string& key, const Json& value) {
    if (value.is_null()) {
        return domain.erase(key) > 0;
    }
    auto found = domain.find(key);
    // The kind of number too: 1 and 1.0 compare equal but are stored apart. A whole number read
    // back from the file is unsigned where the app set it signed; that is the same value.
    const bool sameKind =
        found != domain.end() &&
        (found->type() == value.type() || (found->is_number_integer() && value.is_number_integer()));
    if (sameKind && *found == value) {
        return false;
    }
    domain[key] = value;
    return true;
}

} // namespace

void Preferences::setObject(const std::string& key, Json value) {
    setObjects({{key, std::move(value)}});
}

void Preferences::setObjects(std::vector<std::pair<std::string, Json>> changed) {
    std::lock_guard lock(mutex);
    refreshLocked();
    if (inaccessible) {
        lastWriteFailed = true;
        return;
    }
    bool any = false;
    for (auto& [key, value] : changed) {
        if (applyValue(values, key, value)) {
            pending[key] = {std::move(value), ++changes};
            any = true;
        }
    }
    // A value set to what the domain holds already costs no write, unless the last write failed.
    if (any || lastWriteFailed) {
        scheduleWriteLocked();
    }
}

void Preferences::setBool(const std::string& key, bool value) {
    setObject(key, value);
}

void Preferences::setInteger(const std::string& key, long long value) {
    setObject(key, value);
}

void Preferences::setDouble(const std::string& key, double value) {
    setObject(key, value);
}

void Preferences::setString(const std::string& key, std::string value) {
    setObject(key, std::move(value));
}

void Preferences::setDate(const std::string& key, Date value) {
    setObject(key, jsonFromDate(value));
}

void Preferences::setData(const std::string& key, std::string_view bytes) {
    setObject(key, jsonFromData(bytes));
}

void Preferences::removeObjectForKey(const std::string& key) {
    setObject(key, nullptr);
}

void Preferences::removePersistentDomain() {
    // After a write under way, which would otherwise bring the file back.
    std::lock_guard oneWrite(writing);
    std::lock_guard lock(mutex);
    FileDescriptor domainLock = lockDomain(domainFile);
    ::unlink(domainFile.c_str());
    pending.clear();
    forgetLocked();
    lastWriteFailed = false;
}

bool Preferences::synchronize() {
    std::lock_guard lock(mutex);
    refreshLocked();
    return !lastWriteFailed && !unreadable && !inaccessible;
}

Json Preferences::jsonFromDate(Date date) {
    return Json{{"$date", date.timeIntervalSince1970()}};
}

std::optional<Date> Preferences::dateFromJson(const Json& value) {
    return jsonDate(jsonMember(value, "$date"));
}

Json Preferences::jsonFromData(std::string_view bytes) {
    return Json{{"$data", Base64::encode(bytes)}};
}

std::optional<std::string> Preferences::dataFromJson(const Json& value) {
    const Json& text = jsonMember(value, "$data");
    return text.is_string() ? Base64::decode(text.get<std::string>()) : std::nullopt;
}

} // namespace foundation
