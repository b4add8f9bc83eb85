#pragma once

#include "standin/ServiceDatabase.h"
#include "standin/StandInReadings.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

// What clients of the stand-in service order and how: the readers and their prices, the reading
// packages, and the two orders (a package, or a spread drawn in the app for a reader), each an
// enquiry and then a submission that is charged once however often it is resent or placed again
// while its reading waits. Works on the service's database under the service's lock.
class StandInOrders final {
  public:
    using Json = nlohmann::json;
    // A form field of the request by name ("" when absent).
    using Field = std::function<std::string(const std::string& name)>;

    // How long after an order the same order again counts as a resend of it.
    static constexpr int resendWindowMinutes = 10;

    // `readings` makes the reading records; `imageURL` answers a picture's address by its file name.
    StandInOrders(ServiceDatabase& database, StandInReadings& readings,
                  std::function<std::string(const std::string& name)> imageURL);

    // tarotreaders/listall, tarotreaders/guideprice, public/packages
    Json listReaders();
    Json guidePrice(const Field& field);
    Json packages();
    // packages/enquire and packages/reading, reading/enquire and reading/spreadreading, for a
    // signed-in account.
    Json enquirePackage(const Json& account, const Field& field);
    Json orderPackage(const Json& account, const Field& field);
    Json enquireSpread(const Json& account, const Field& field);
    Json orderSpread(const Json& account, const Field& field);

  private:
    // Whether an enquiry weighs the balance against the price of an order the client already paid.
    enum class Charge { Always, UnlessPaid };

    Json readerRecord(const Json& row) const;
    // The checks an order passes before it is taken; null when it may go on.
    Json orderRefusal(const Json& account, const Json& reader, long long price);
    Json spreadRefusal(const Json& account, const Field& field, Charge charge);
    // The spread row of the account whose web id the app sent, else 0.
    long long ownSpread(const Json& account, const std::string& pid);
    // The reading an order made when this order is a resend of it, else null.
    Json resentOrder(const std::string& orderKey);
    // Whether an order whose key starts with `keyStart`, of this reader, is still resent free.
    bool orderWaits(const std::string& keyStart, const Json& reader);
    static std::string packageKey(const Json& account, long long package);
    static std::string spreadKey(const Json& account, const std::string& spread);
    // Charges the order and makes its reading; answers the reading's row.
    Json placeReading(const Json& account, const Json& reader, const Json& reading, long long price,
                      const std::string& orderKey);
    // A spread order's reading, with the spread's row: the one the app names, else a new one.
    Json placeSpreadReading(const Json& account, const Field& field, const std::string& key);

    ServiceDatabase& database;
    StandInReadings& readings;
    std::function<std::string(const std::string& name)> imageURL;
};
