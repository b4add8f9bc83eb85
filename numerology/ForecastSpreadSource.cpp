#include "numerology/ForecastSpreadSource.h"

#include "app/LocalNotifications.h"
#include "numerology/Forecaster.h"

#include <mutex>

namespace {

std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ForecastSpreadSource>& registeredSource() {
    static std::shared_ptr<ForecastSpreadSource> source;
    return source;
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
    LocalNotifications::setSavedSpreadsSearch(connected ? std::function<void()>(&Forecaster::searchSavedSpreadsForForecasts)
                                                        : std::function<void()>());
}
