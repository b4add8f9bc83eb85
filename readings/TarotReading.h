#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <string>
#include <vector>

class TarotSpread;

// Stand-in for the client's record of one online reading until the readings arrive: the fields
// the order flow and the app URLs use, read from the service's reading record. Main thread.
class TarotReading final {
  public:
    unsigned webid = 0;
    std::string package;
    std::string title;
    int status = 0;
    unsigned reader = 0;
    std::string readerName;
    std::string readerPhoto;
    std::string question;
    std::string started;
    std::string spreads;
    std::vector<std::shared_ptr<TarotSpread>> spreadObjects;

    // The reading of a service record; none when the record is not an object or has no positive
    // decimal "id". Every other field follows the null rule (absent or null reads as empty).
    static std::shared_ptr<TarotReading> initWithAttributes(const foundation::Json& attributes);
};
