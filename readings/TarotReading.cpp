#include "readings/TarotReading.h"

#include <climits>

std::shared_ptr<TarotReading> TarotReading::initWithAttributes(const foundation::Json& attributes) {
    using namespace foundation;
    const long long id = jsonInteger(jsonMember(attributes, "id"));
    if (!attributes.is_object() || id <= 0 || id > UINT_MAX) {
        return nullptr;
    }
    auto reading = std::make_shared<TarotReading>();
    reading->webid = static_cast<unsigned>(id);
    reading->package = jsonText(jsonMember(attributes, "package"));
    reading->title = jsonText(jsonMember(attributes, "title"));
    reading->status = static_cast<int>(jsonInteger(jsonMember(attributes, "status")));
    const long long reader = jsonInteger(jsonMember(attributes, "reader"));
    reading->reader = reader > 0 && reader <= UINT_MAX ? static_cast<unsigned>(reader) : 0;
    reading->readerName = jsonText(jsonMember(attributes, "reader_name"));
    reading->readerPhoto = jsonText(jsonMember(attributes, "reader_photo"));
    reading->question = jsonText(jsonMember(attributes, "question"));
    reading->started = jsonText(jsonMember(attributes, "started"));
    reading->spreads = jsonText(jsonMember(attributes, "spreads"));
    return reading;
}
