#include "standin/MemoryBudget.h"
#include "standin/ServiceContent.h"
#include "standin/ServiceDatabase.h"
#include "standin/StandInAccounts.h"
#include "standin/StandInReadings.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using Answer = StandInAccounts::SyncAnswer;

// An account's syncs on a database of their own, each with its share of a memory budget as the
// server takes it before the lock.
class StandInAccountsTest : public ::testing::Test {
  protected:
    StandInAccountsTest() {
        database.executeScript(std::string(ServiceContent::schema));
        accountID = accounts.create("syncs@example.com", "hash", 0, "2", 0);
        account = database.queryRow("SELECT * FROM accounts WHERE id = ?", {accountID});
    }

    // A sync of `spreads` (a JSON array's text).
    Answer sync(const std::string& spreads) {
        auto reservation = budget.take(reservationSize);
        EXPECT_TRUE(reservation) << "the budget has room for the sync";
        // The rows are views into the text, which must outlive the sync.
        texts.push_back(std::make_unique<std::string>(spreads));
        const auto read = StandInAccounts::readSpreads(*texts.back());
        EXPECT_TRUE(read.refusal.is_null()) << read.refusal.dump();
        return accounts.sync(account, read, reservation ? std::move(*reservation) : MemoryBudget::Share());
    }
    // The text a sync must answer with: the account's stored records as they are now.
    std::string stored() {
        std::string text;
        for (const Json& row : database.query(
                 "SELECT record FROM spreads WHERE account_id = ? ORDER BY created", {accountID})) {
            text += (text.empty() ? "[" : ",") + row["record"].get<std::string>();
        }
        return text.empty() ? "[]" : text + "]";
    }

    static constexpr std::size_t reservationSize = 2 * StandInAccounts::largestStoreText;
    ServiceDatabase database{":memory:"};
    StandInReadings readings{database, [] { return std::string("http://127.0.0.1:1/"); }};
    StandInAccounts accounts{database, readings};
    MemoryBudget budget{4 * reservationSize};
    long long accountID = 0;
    Json account;
    std::vector<std::unique_ptr<std::string>> texts;
};

const std::string twoSpreads = R"([{"created":"1","type":305}, {"created":"2","notes":"kept as sent"}])";

// Syncs at once that change nothing send the one text of the account's spreads: made once, and
// counted once in the budget for as long as any of them holds it.
TEST_F(StandInAccountsTest, SyncsThatChangeNothingShareOneAnswerCountedOnce) {
    const Answer first = sync(twoSpreads);
    ASSERT_EQ(first.answer["status"], "ok") << first.answer.dump();
    ASSERT_TRUE(first.spreads);
    EXPECT_EQ(first.spreads->text, R"([{"created":"1","type":305},{"created":"2","notes":"kept as sent"}])");
    EXPECT_EQ(budget.inUse(), first.spreads->text.size()) << "only the text is kept of the reservation";

    const Answer again = sync(twoSpreads);
    const Answer none = sync("[]");
    const Answer partly = sync(R"([{"created":"2","notes":"kept as sent"}])");
    for (const Answer* other : {&again, &none, &partly}) {
        EXPECT_EQ(other->answer["status"], "ok");
        EXPECT_EQ(other->spreads, first.spreads) << "the same text, not a copy";
    }
    EXPECT_EQ(budget.inUse(), first.spreads->text.size()) << "the shared text is counted once";

    const std::string text = first.spreads->text;
    for (const Answer* held : {&first, &again, &none, &partly}) {
        const_cast<Answer*>(held)->spreads.reset();
    }
    EXPECT_EQ(budget.inUse(), 0u) << "given back once no answer holds it";
    const Answer later = sync(twoSpreads);
    EXPECT_EQ(later.spreads->text, text) << "made again, the same";
}

// Whatever changes the account's spreads, by a sync or by another request, the next sync answers
// with them as they are now, never with the text an earlier answer still holds, which stays as it was.
TEST_F(StandInAccountsTest, AnyChangeOfTheSpreadsGivesTheNextSyncAFreshAnswer) {
    struct Change {
        const char* what;
        std::string synced;
        const char* sql;
    };
    const Change changes[] = {
        {"a spread synced with a new record", R"([{"created":"1","type":306}])", nullptr},
        {"a new spread synced", R"([{"created":"3"}])", nullptr},
        {"a spread of an order", "[]",
         "INSERT INTO spreads (account_id, created, record) VALUES (?, 'order 9', '{\"type\":305}')"},
        {"a record rewritten", "[]",
         "UPDATE spreads SET record = '{\"created\":\"1\"}' WHERE account_id = ? AND "
         "created = '1'"},
        {"a spread deleted", "[]", "DELETE FROM spreads WHERE account_id = ? AND created = '2'"},
    };
    ASSERT_EQ(sync(twoSpreads).answer["status"], "ok");
    for (const Change& change : changes) {
        const Answer before = sync("[]");
        ASSERT_TRUE(before.spreads) << change.what;
        const std::string held = before.spreads->text;
        if (change.sql) {
            database.execute(change.sql, {accountID});
        }
        const Answer after = sync(change.synced);
        ASSERT_EQ(after.answer["status"], "ok") << change.what;
        EXPECT_NE(after.spreads, before.spreads) << change.what;
        EXPECT_EQ(after.spreads->text, stored()) << change.what;
        EXPECT_EQ(before.spreads->text, held) << change.what << ": an answer in flight keeps its text";
    }
}

// A sync refused whole leaves the spreads, and so the answer others hold, as they were; the change
// that follows it is answered with its own text, not one made of the refused rows.
TEST_F(StandInAccountsTest, ARefusedSyncLeavesTheSharedAnswerAndTheNextChangeIsAnsweredAnew) {
    const std::string notes(StandInAccounts::largestStoreText / 4, 'n');
    const auto spread = [&](int created) {
        return Json::array({{{"created", std::to_string(created)}, {"notes", notes}}}).dump();
    };
    for (int created = 0; created < 3; ++created) {
        ASSERT_EQ(sync(spread(created)).answer["status"], "ok") << created;
    }
    const Answer held = sync("[]");
    ASSERT_TRUE(held.spreads);
    const Answer refused = sync(spread(3));
    EXPECT_EQ(refused.answer["status"], "Sync Error") << "past the bytes an account keeps";
    EXPECT_FALSE(refused.spreads);
    EXPECT_EQ(sync("[]").spreads, held.spreads) << "the spreads are as they were";

    const Answer changed = sync(R"([{"created":"0"}])");
    ASSERT_EQ(changed.answer["status"], "ok");
    EXPECT_NE(changed.spreads, held.spreads);
    EXPECT_EQ(changed.spreads->text, stored());
    EXPECT_EQ(budget.inUse(), held.spreads->text.size() + changed.spreads->text.size());
}

} // namespace
