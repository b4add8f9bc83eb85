#include "standin/StandInOrders.h"

#include "standin/ServiceFields.h"

namespace {

// Of the readings, those that still wait for their reader, ordered within the resend window.
constexpr char waitingInWindow[] = " AND status IN (1, 8, 9) AND started >= datetime('now', ?)";

std::string resendWindow() {
    return "-" + std::to_string(StandInOrders::resendWindowMinutes) + " minutes";
}

} // namespace

StandInOrders::StandInOrders(ServiceDatabase& database, StandInReadings& readings,
                             std::function<std::string(const std::string& name)> imageURL)
    : database(database), readings(readings), imageURL(std::move(imageURL)) {}

StandInOrders::Json StandInOrders::readerRecord(const Json& row) const {
    Json reader = row;
    reader.erase("testimonials");
    const std::string alias = row["alias"].get<std::string>();
    reader["picture"] = imageURL(alias + ".png");
    reader["flag"] = "";
    reader["reversed_cards"] = row["reversed_cards"].get<long long>() != 0;
    return reader;
}

StandInOrders::Json StandInOrders::listReaders() {
    Json readers = Json::object();
    for (const Json& row : database.query("SELECT * FROM readers ORDER BY id")) {
        readers["r" + std::to_string(row["id"].get<long long>())] = readerRecord(row);
    }
    return readers;
}

StandInOrders::Json StandInOrders::guidePrice(const Field& field) {
    const auto spread = ServiceFields::decimal(field("spread"));
    const Json price =
        spread ? database.queryRow("SELECT * FROM prices WHERE spread = ?", {*spread}) : Json();
    if (price.is_null()) {
        return ServiceFields::failure("Error", "There is no reading price for this spread.");
    }
    return {{"status", "ok"},
            {"spread", price["spread"]},
            {"credits", price["credits"]},
            {"productID", price["productID"]}};
}

StandInOrders::Json StandInOrders::packages() {
    Json list = Json::array();
    for (Json row :
         database.query("SELECT packages.*, readers.name AS reader_name, readers.alias AS alias FROM "
                        "packages JOIN readers ON readers.id = packages.reader_id ORDER BY ordering")) {
        row["reader_photo"] = imageURL(row["alias"].get<std::string>() + ".png");
        row.erase("alias");
        list.push_back(std::move(row));
    }
    Json mediums = Json::object();
    for (const Json& row : database.query("SELECT * FROM mediums ORDER BY id")) {
        const std::string id = std::to_string(row["id"].get<long long>());
        mediums[id] = {{"id", id}, {"title", row["title"]}, {"description", row["description"]}};
    }
    const Json attachTypes = {{"1",
                               {{"title", "Your palm"},
                                {"guide", "Photograph the palm of your writing hand in good light."},
                                {"maxsize", 800}}}};
    return {{"packages", list}, {"mediums", mediums}, {"attachtypes", attachTypes}};
}

StandInOrders::Json StandInOrders::orderRefusal(const Json& account, const Json& reader, long long price) {
    if (reader.is_null()) {
        return ServiceFields::failure("Error", "This reader is not known.");
    }
    if (reader["status"].get<long long>() != 3) {
        return {{"status", "Reader Unavailable"},
                {"error", reader["name"].get<std::string>() + " is not taking orders at the moment."},
                {"reader", "Unavailable"}};
    }
    const long long balance = account["credits"].get<long long>();
    if (balance < price) {
        return ServiceFields::failure("Insufficient Credits", "This reading costs " + std::to_string(price) +
                                                                  " credits and your balance is " +
                                                                  std::to_string(balance) + ".");
    }
    return nullptr;
}

StandInOrders::Json StandInOrders::enquirePackage(const Json& account, const Field& field) {
    const auto id = ServiceFields::decimal(field("package"));
    const Json package = id ? database.queryRow("SELECT * FROM packages WHERE id = ?", {*id}) : Json();
    if (package.is_null()) {
        return ServiceFields::failure("Error", "This reading package is no longer offered.");
    }
    const Json reader = database.queryRow("SELECT * FROM readers WHERE id = ?", {package["reader_id"]});
    const long long price =
        orderWaits(packageKey(account, *id), reader) ? 0 : package["credits"].get<long long>();
    if (Json refusal = orderRefusal(account, reader, price); !refusal.is_null()) {
        return refusal;
    }
    const std::string product = package["skproductid"].get<std::string>();
    return {
        {"status", "ok"}, {"credits", account["credits"]}, {"productID", product.empty() ? "None" : product}};
}

// A submission sent again after its answer was lost comes within minutes, while the reading it
// made still waits for its reader: the app's own resends, and the order the client places again
// (with a new enquiry, from this device or another) after the app gave up waiting and promised it
// would not be charged twice. The same order any later, or once the reader has answered, is the
// client asking again and gets a reading of its own.
StandInOrders::Json StandInOrders::resentOrder(const std::string& orderKey) {
    return database.queryRow(std::string("SELECT * FROM readings WHERE order_key = ?") + waitingInWindow,
                             {orderKey, resendWindow()});
}

// The client who orders again after a lost answer enquires first: the order it placed may have spent
// the balance, and the enquiry of an order that may be the same one is not refused for it (the
// submission is, when it is another).
bool StandInOrders::orderWaits(const std::string& keyStart, const Json& reader) {
    if (reader.is_null()) {
        return false;
    }
    const std::string query =
        std::string("SELECT id FROM readings WHERE substr(order_key, 1, ?) = ? AND reader_id = ?") +
        waitingInWindow;
    return !database
                .queryRow(query,
                          {static_cast<long long>(keyStart.size()), keyStart, reader["id"], resendWindow()})
                .is_null();
}

// An order's key starts with the account and the package, or the account and the spread's template.
std::string StandInOrders::packageKey(const Json& account, long long package) {
    return "package|" + account["id"].dump() + "|" + std::to_string(package) + "|";
}

std::string StandInOrders::spreadKey(const Json& account, const std::string& spread) {
    return "spread|" + account["id"].dump() + "|" + spread + "|";
}

StandInOrders::Json StandInOrders::placeReading(const Json& account, const Json& reader, const Json& reading,
                                                long long price, const std::string& orderKey) {
    const std::string now = ServiceFields::nowText();
    long long id = 0;
    database.transaction([&] {
        // The earlier reading of the same order stays as it is, no longer the one a resend finds.
        database.execute("UPDATE readings SET order_key = NULL WHERE order_key = ?", {orderKey});
        database.execute("UPDATE accounts SET credits = credits - ? WHERE id = ?", {price, account["id"]});
        database.execute(
            "INSERT INTO readings (id, account_id, reader_id, package, title, status, format, spreads, "
            "question, credits, started, statechanged, order_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            {readings.nextReadingID(), account["id"], reader["id"], reading["package"], reading["title"],
             reading["status"], reading["format"], reading["spreads"], reading["question"], price, now, now,
             orderKey});
        id = database.lastInsertRowID();
    });
    return database.queryRow("SELECT * FROM readings WHERE id = ?", {id});
}

StandInOrders::Json StandInOrders::orderPackage(const Json& account, const Field& field) {
    const auto id = ServiceFields::decimal(field("package"));
    const Json package = id ? database.queryRow("SELECT * FROM packages WHERE id = ?", {*id}) : Json();
    if (package.is_null()) {
        return ServiceFields::failure("Error", "This reading package is no longer offered.");
    }
    const std::string question = field("question");
    const std::string medium = field("medium");
    // The order is what the client asked of the package: the same question in the same medium.
    const std::string key = packageKey(account, *id) + medium + "|" + question;
    // A resend finds its reading before the order is checked again: the first order may have spent
    // the balance the check asks for, and is not charged twice.
    Json row = resentOrder(key);
    if (row.is_null()) {
        const Json reader = database.queryRow("SELECT * FROM readers WHERE id = ?", {package["reader_id"]});
        const long long price = package["credits"].get<long long>();
        if (Json refusal = orderRefusal(account, reader, price); !refusal.is_null()) {
            return refusal;
        }
        const std::string formats = package["formats"].get<std::string>();
        if (!medium.empty() && !ServiceFields::listHas(formats, medium)) {
            return ServiceFields::failure("Error", "This reading package is not offered in that medium.");
        }
        // Without a medium the reading comes in the package's first.
        const std::string format = medium.empty() ? formats.substr(0, formats.find(',')) : medium;
        const Json reading = {
            {"package", package["title"]},
            {"title", package["title"]},
            {"status", package["uploads"].get<std::string>().empty() ? 1 : 8},
            {"format", ServiceFields::decimal(format).value_or(1)},
            {"spreads", ""},
            {"question", question.empty() ? std::string() : Json::array({question}).dump()}};
        row = placeReading(account, reader, reading, price, key);
        // The photo the package asks for is the reading's request in force from the start.
        if (const std::string uploads = package["uploads"].get<std::string>(); !uploads.empty()) {
            readings.changeReading(row["id"].get<long long>(), {{"rup", uploads}});
        }
    }
    const Json balance = database.queryRow("SELECT credits FROM accounts WHERE id = ?", {account["id"]});
    return {{"status", "ok"}, {"credits", balance["credits"]}, {"reading", readings.readingRecord(row)}};
}

StandInOrders::Json StandInOrders::spreadRefusal(const Json& account, const Field& field, Charge charge) {
    const auto spread = ServiceFields::decimal(field("spread"));
    const auto readerID = ServiceFields::decimal(field("reader"));
    const Json reader =
        readerID ? database.queryRow("SELECT * FROM readers WHERE id = ?", {*readerID}) : Json();
    const Json price =
        spread ? database.queryRow("SELECT * FROM prices WHERE spread = ?", {*spread}) : Json();
    if (price.is_null() ||
        (!reader.is_null() &&
         !ServiceFields::listHas(reader["paid_spreads"].get<std::string>(), std::to_string(*spread)))) {
        return ServiceFields::failure("Error", "This reader does not read this spread.");
    }
    const bool paid = charge == Charge::UnlessPaid && orderWaits(spreadKey(account, field("spread")), reader);
    return orderRefusal(account, reader, paid ? 0 : price["credits"].get<long long>());
}

StandInOrders::Json StandInOrders::enquireSpread(const Json& account, const Field& field) {
    if (Json refusal = spreadRefusal(account, field, Charge::UnlessPaid); !refusal.is_null()) {
        return refusal;
    }
    const std::string spread = field("spread");
    return {{"status", "ok"},
            {"email", account["email"]},
            {"credits", account["credits"]},
            {"productID",
             database.queryRow("SELECT productID FROM prices WHERE spread = ?", {spread})["productID"]}};
}

StandInOrders::Json StandInOrders::orderSpread(const Json& account, const Field& field) {
    // The order is the account's spread (its template, cards, deck and web id), the reader and the
    // question to the reader.
    const std::string key = spreadKey(account, field("spread")) + field("cards") + "|" + field("deck") + "|" +
                            field("pid") + "|" + field("reader") + "|" + field("rquestion");
    // As a package's: a resend finds its reading before the order is checked again.
    Json row = resentOrder(key);
    if (row.is_null()) {
        if (Json refusal = spreadRefusal(account, field, Charge::Always); !refusal.is_null()) {
            return refusal;
        }
        row = placeSpreadReading(account, field, key);
    }
    const long long spreadID = ServiceFields::decimal(row["spreads"].get<std::string>()).value_or(0);
    const Json balance = database.queryRow("SELECT credits FROM accounts WHERE id = ?", {account["id"]});
    return {{"status", "ok"},
            {"credits", balance["credits"]},
            {"spreadID", spreadID},
            {"readingID", row["id"]},
            {"spreadRef", "SPR-" + std::to_string(spreadID)},
            {"readerID", row["reader_id"]},
            {"reading", readings.readingRecord(row)}};
}

StandInOrders::Json StandInOrders::placeSpreadReading(const Json& account, const Field& field,
                                                      const std::string& key) {
    const long long spread = *ServiceFields::decimal(field("spread"));
    const Json reader =
        database.queryRow("SELECT * FROM readers WHERE id = ?", {*ServiceFields::decimal(field("reader"))});
    const long long price =
        database.queryRow("SELECT credits FROM prices WHERE spread = ?", {spread})["credits"];
    long long spreadID = ownSpread(account, field("pid"));
    if (spreadID == 0) {
        const Json record = {{"type", spread},
                             {"cards", field("cards")},
                             {"deck", field("deck")},
                             {"question", field("squestion")},
                             {"numerology", field("numerology")}};
        // Each order's spread is a row of its own, also when the same spread is ordered again after
        // its first reading was answered.
        const Json next = database.queryRow("SELECT COALESCE(MAX(id), 0) + 1 AS id FROM spreads");
        database.execute("INSERT INTO spreads (account_id, created, record) VALUES (?, ?, ?)",
                         {account["id"], "order " + next["id"].dump() + " " + key, record.dump()});
        spreadID = database.lastInsertRowID();
    }
    const std::string question = field("rquestion");
    const std::string title = "Tarot consultation with " + reader["name"].get<std::string>();
    const Json reading = {{"package", title},
                          {"title", title},
                          {"status", 1},
                          {"format", 1},
                          {"spreads", std::to_string(spreadID)},
                          {"question", question.empty() ? std::string() : Json::array({question}).dump()}};
    return placeReading(account, reader, reading, price, key);
}

// A spread the app already knows by its web id keeps its row; an id of another account's spread, or
// of none, is not taken and the order gets a row of its own.
long long StandInOrders::ownSpread(const Json& account, const std::string& pid) {
    const auto id = ServiceFields::decimal(pid);
    if (!id) {
        return 0;
    }
    const Json row =
        database.queryRow("SELECT id FROM spreads WHERE id = ? AND account_id = ?", {*id, account["id"]});
    return row.is_null() ? 0 : row["id"].get<long long>();
}
