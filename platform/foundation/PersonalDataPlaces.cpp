#include "platform/foundation/PersonalDataPlaces.h"

#include <mutex>
#include <utility>

namespace foundation {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<PersonalDataPlaces::Place> places;
};

// Made on first use, so registrations from any source's start-up find it ready.
Registry& registry() {
    static Registry made;
    return made;
}

} // namespace

bool PersonalDataPlaces::add(std::string what, Locator locate) {
    Registry& places = registry();
    std::lock_guard lock(places.mutex);
    places.places.push_back({std::move(what), std::move(locate)});
    return true;
}

std::vector<PersonalDataPlaces::Place> PersonalDataPlaces::all() {
    Registry& places = registry();
    std::lock_guard lock(places.mutex);
    return places.places;
}

} // namespace foundation
