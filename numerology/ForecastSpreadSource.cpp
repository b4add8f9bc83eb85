#include "numerology/ForecastSpreadSource.h"

#include "app/LocalNotifications.h"
#include "numerology/Forecaster.h"

#include <mutex>

namespace {

// Never released: the workers of the writer's and the search's queues ask for the source until
// they are joined, as the process ends, after the statics made later than their queues are gone.
std::mutex& sourceMutex() {
    static auto* const mutex = new std::mutex;
    return *mutex;
}

std::shared_ptr<ForecastSpreadSource>& registeredSource() {
    static auto* const source = new std::shared_ptr<ForecastSpreadSource>;
    return *source;
}

} // namespace

std::shared_ptr<ForecastSpreadSource> ForecastSpreadSource::shared() {
    std::lock_guard lock(sourceMutex());
    return registeredSource();
}

void ForecastSpreadSource::setShared(std::shared_ptr<ForecastSpreadSource> source) {
    const bool connected = source != nullptr;
    {
        std::lock_guard lock(sourceMutex());
        registeredSource() = std::move(source);
    }
    // The notification settings rewrite the day records through the writer's search, which has
    // something to search from now on.
    LocalNotifications::setSavedSpreadsSearch(
        connected ? std::function<void()>(&Forecaster::searchSavedSpreadsForForecasts)
                  : std::function<void()>());
}
