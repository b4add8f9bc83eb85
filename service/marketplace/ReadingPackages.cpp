/*
 * The catalogue store. shared makes the instance on first use and starts its first load.
 * getInstance also swaps in the delegate and starts another load when a listener arrives after a
 * load left nothing offered. load clears the offer, counts itself in loadsInFlight, and either
 * posts the age gate's empty answer after three seconds or asks the service. read replaces the
 * media table, the attachment types and both package lists, then tells the delegate. Each callback
 * holds a shared pointer to the store, so the store lives until its answers arrive.
 */
#include "service/marketplace/ReadingPackages.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "readings/TarotReading.h"
#include "service/ServiceRequest.h"
#include "service/marketplace/ReadingsAgeGate.h"

using foundation::jsonMember;

// One function-local pointer is the slot that shared, getInstance and resetForTesting all use.
std::shared_ptr<ReadingPackages>& ReadingPackages::instance() {
    static std::shared_ptr<ReadingPackages> store;
    return store;
}

ReadingPackages& ReadingPackages::shared() {
    auto& store = instance();
    if (!store) {
        // new is needed because the constructor is private. load runs only after the pointer owns
        // the store, since it calls shared_from_this.
        store.reset(new ReadingPackages());
        store->load();
    }
    return *store;
}

ReadingPackages& ReadingPackages::getInstance(std::weak_ptr<ReadingPackagesDelegate> delegate) {
    // This is recorded before shared() runs, so a store made by this call is not loaded twice:
    // shared's own first load suffices.
    const bool made = static_cast<bool>(instance());
    auto& store = shared();
    const bool listening = !delegate.expired();
    store.delegate = std::move(delegate);
    if (made && listening && store.availablePackages.empty() && store.loadsInFlight == 0) {
        store.load();
    }
    return store;
}

void ReadingPackages::resetForTesting() {
    instance().reset();
}

std::string ReadingPackages::titleForSort(unsigned sortType) {
    static const char* const titles[] = {"Best Sellers", "Price (Ascending)", "Price (Descending)", "Newest",
                                         "Medium"};
    // A sortType of 5 or more falls outside the titles and gets "Unknown Sort Order".
    return sortType < std::size(titles) ? titles[sortType] : "Unknown Sort Order";
}

std::optional<std::string> ReadingPackages::mediumText(const std::string& mediumID, const char* key) const {
    const auto& value = jsonMember(jsonMember(mediums, mediumID), key);
    // No text when the value found for the medium and key is not a string.
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

std::optional<std::string> ReadingPackages::mediumTitle(const std::string& mediumID) const {
    return mediumText(mediumID, "title");
}

std::optional<std::string> ReadingPackages::mediumDescription(const std::string& mediumID) const {
    return mediumText(mediumID, "description");
}

void ReadingPackages::load() {
    availablePackages.clear();
    ++loadsInFlight;
    auto self = shared_from_this();
    // An age-restricted user gets no request at all, only the delayed empty answer.
    if (ReadingsAgeGate::restrictedAge("Reading Packages")) {
        foundation::RunLoop::main().postAfter(3.0, [self] {
            // The load counts as ended only when the delayed answer runs, so getInstance does not
            // start another load in those three seconds.
            --self->loadsInFlight;
            if (auto listener = self->delegate.lock()) {
                listener->packagesUpdate(nullptr);
            }
        });
        return;
    }
    ServiceRequest request("public", "packages");
    request.send(
        [self](const foundation::Json& answer) {
            --self->loadsInFlight;
            self->read(answer);
        },
        [self](const services::HttpError&) {
            --self->loadsInFlight;
            auto listener = self->delegate.lock();
            if (!listener) {
                return;
            }
            // Packages from another load's answer are still reported. A failure is reported only
            // by the last load to end: if the first of two loads fails while the second is
            // pending, loadsInFlight is 1 and the listener waits.
            if (!self->availablePackages.empty()) {
                listener->packagesUpdate(&self->availablePackages);
            } else if (self->loadsInFlight == 0) {
                listener->packagesUpdateFailed();
            }
        });
}

void ReadingPackages::read(const foundation::Json& answer) {
    const auto& answeredMediums = jsonMember(answer, "mediums");
    // A missing or non-object "mediums" becomes an empty object, so lookups in mediums always
    // search an object.
    mediums = answeredMediums.is_object() ? answeredMediums : foundation::Json::object();
    if (const auto& types = jsonMember(answer, "attachtypes"); types.is_object()) {
        TarotReading::saveReadingAttachmentTypes(types);
    }
    allPackages.clear();
    const auto& records = jsonMember(answer, "packages");
    if (records.is_array()) {
        for (const auto& record : records) {
            // One bad record is logged and skipped; the rest of the answer is still read.
            if (auto package = ReadingPackage::initWithAttributes(record)) {
                allPackages.push_back(std::move(*package));
            } else {
                foundation::Log::message("Skipped a package record that is not a package");
            }
        }
    }
    // Every read package is offered; no filtering is applied here.
    availablePackages = allPackages;
    if (auto listener = delegate.lock()) {
        listener->packagesUpdate(&availablePackages);
    }
}
