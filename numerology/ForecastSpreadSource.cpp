#include "numerology/ForecastSpreadSource.h"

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
    std::lock_guard lock(sourceMutex());
    registeredSource() = std::move(source);
}
