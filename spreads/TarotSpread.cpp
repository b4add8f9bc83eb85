#include "spreads/TarotSpread.h"

foundation::Json& TarotSpread::dictionary() {
    makeRecord();
    return record;
}

const foundation::Json& TarotSpread::dictionary() const {
    makeRecord();
    return record;
}

void TarotSpread::keepRecordText(std::string text) {
    recordText = std::move(text);
    record = foundation::Json();
}

void TarotSpread::makeRecord() const {
    if (recordText.empty()) {
        return;
    }
    // The text was read whole once already, so it makes an object again.
    record = foundation::parseJson(recordText).value_or(foundation::Json());
    recordText = std::string();
}
