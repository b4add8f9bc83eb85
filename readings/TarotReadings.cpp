#include "readings/TarotReadings.h"

#include "app/UserDefaults.h"
#include "service/ServiceRequest.h"

TarotReadings& TarotReadings::getInstance() {
    static TarotReadings store;
    return store;
}

void TarotReadings::saveNewReading(const std::shared_ptr<TarotReading>& reading) {
    if (!reading || reading->webid == 0) {
        return;
    }
    readings[reading->webid] = reading;
    if (auto listener = observer.lock()) {
        listener->readingsListUpdated();
    }
}

void TarotReadings::saveUploadedReadings(const foundation::Json& uploaded) {
    if (!uploaded.is_array() && !uploaded.is_object()) {
        return;
    }
    for (const auto& record : uploaded) {
        if (auto reading = TarotReading::initWithAttributes(record)) {
            readings[reading->webid] = reading;
        }
    }
    if (auto listener = observer.lock()) {
        listener->readingsListUpdated();
    }
}

bool TarotReadings::canFetchReading(unsigned readingID) const {
    return readingID != 0 && ServiceRequest::hasCredentials() &&
           !UserDefaults::getListOfDeletedReadings().contains(std::to_string(readingID));
}

std::shared_ptr<TarotReading> TarotReadings::getReadingWithID(unsigned readingID) {
    if (const auto found = readings.find(readingID); found != readings.end()) {
        return found->second;
    }
    if (canFetchReading(readingID)) {
        fetchReading(readingID);
    }
    return nullptr;
}

void TarotReadings::fetchReading(unsigned readingID) {
    ServiceRequest request("reading", "fetch");
    request.add("reading_id", static_cast<long long>(readingID));
    request.send(
        [this, request](const foundation::Json& answer) {
            auto reading = request.succeeded(answer)
                               ? TarotReading::initWithAttributes(foundation::jsonMember(answer, "reading"))
                               : nullptr;
            if (!reading) {
                return;
            }
            readings[reading->webid] = reading;
            if (auto listener = observer.lock()) {
                listener->readingHasUpdate(reading);
            }
        },
        {});
}
