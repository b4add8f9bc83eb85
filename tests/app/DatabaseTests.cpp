/*
 * Checks the Database wrapper over SQLite files in a temporary folder: opening read-write-create
 * or read-only, the error message kept after each failure, reading rows by column position,
 * binding parameters and reusing statements. makeNamesDatabase writes a two-row table through its
 * own handle, which closes on return, so each test reopens the file in the mode it needs.
 * Statements come from openRS and are stepped or run by the test, while lastRowInserted and
 * getLastErrorMsg are read from the Database afterwards.
 */
#include "app/Database.h"
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class DatabaseTest : public testing::Test {
  protected:
    // folder is a reference into temporary, so temporary must be declared first to be built before
    // it.
    const testing::TemporaryFolder temporary{"morvane-db"};
    const fs::path& folder = temporary.path();

    // A database with one table of names, the shape deck and desk databases have.
    std::string makeNamesDatabase() {
        const auto path = (folder / "names.sqlite").string();
        Database db;
        EXPECT_TRUE(db.openDB(path));
        EXPECT_TRUE(db.execute("CREATE TABLE names (id INTEGER PRIMARY KEY, name TEXT, score REAL);"
                               "INSERT INTO names (name, score) VALUES ('Ace', 1.5), (NULL, 2);"));
        return path;
    }
};

TEST_F(DatabaseTest, NeverFailedObjectHasNoErrorMessage) {
    Database db;
    EXPECT_EQ(db.getLastErrorMsg(), std::nullopt);
    ASSERT_TRUE(db.openDB(makeNamesDatabase()));
    EXPECT_NE(db.openRS("SELECT * FROM names"), nullptr);
    EXPECT_EQ(db.getLastErrorMsg(), std::nullopt);
}

TEST_F(DatabaseTest, OpenFailuresAnswerNoWithTheResultCode) {
    struct Case {
        const char* name;
        fs::path path;
        DatabaseOpenMode mode;
    };
    // All three opens fail with the same code 14 message, including a read-only open of a file
    // that does not exist.
    const Case cases[] = {
        {"missing folder, writer", folder / "missing" / "db.sqlite", DatabaseOpenMode::ReadWriteCreate},
        {"missing folder, reader", folder / "missing" / "db.sqlite", DatabaseOpenMode::ReadOnly},
        {"missing file, reader", folder / "tarotdeck.sqlite", DatabaseOpenMode::ReadOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Database db;
        EXPECT_FALSE(db.openDB(c.path.string(), c.mode));
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(db.getLastErrorMsg(), "Failed to open database. result = 14"); // SQLITE_CANTOPEN
        EXPECT_FALSE(fs::exists(c.path)) << "a failed open must not leave a file behind";
    }
}

TEST_F(DatabaseTest, WriterCreatesMissingFileAndReaderCannotWrite) {
    const auto created = folder / "new.sqlite";
    Database writer;
    ASSERT_TRUE(writer.openDB(created.string()));
    EXPECT_TRUE(fs::exists(created));

    Database reader;
    ASSERT_TRUE(reader.openDB(makeNamesDatabase(), DatabaseOpenMode::ReadOnly));
    // A write on a read-only handle fails, and afterwards the object reports itself closed.
    EXPECT_FALSE(reader.execute("DELETE FROM names"));
    EXPECT_EQ(reader.getLastErrorMsg(), "Failed to execute DB query");
    EXPECT_FALSE(reader.isOpen()) << "a failed execute leaves the object closed";
}

TEST_F(DatabaseTest, CompileErrorsKeepTheQueryText) {
    Database db;
    ASSERT_TRUE(db.openDB(makeNamesDatabase()));
    const std::string query = "SELECT * FROM missing_table WHERE id = 3";
    EXPECT_EQ(db.openRS(query), nullptr);
    // The message keeps SQLite's code 1 and the query text verbatim.
    EXPECT_EQ(db.getLastErrorMsg(), "openRS: error 1 for query '" + query + "'");

    // A string holding only a comment compiles to no statement, so openRS answers null too.
    EXPECT_EQ(db.openRS("  -- nothing to run"), nullptr);
    db.closeDB();
    EXPECT_EQ(db.openRS("SELECT 1"), nullptr) << "a closed object compiles nothing";
}

TEST_F(DatabaseTest, ReadsRowsByColumnPosition) {
    Database db;
    ASSERT_TRUE(db.openDB(makeNamesDatabase(), DatabaseOpenMode::ReadOnly));
    auto rows = db.openRS("SELECT id, name, score FROM names ORDER BY id");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->columnCount(), 3);

    ASSERT_TRUE(rows->step());
    EXPECT_EQ(rows->columnInt(0), 1);
    EXPECT_EQ(rows->columnText(1), "Ace");
    EXPECT_DOUBLE_EQ(rows->columnDouble(2), 1.5);

    ASSERT_TRUE(rows->step());
    EXPECT_TRUE(rows->columnIsNull(1));
    // A NULL text column reads back as an empty string, so only columnIsNull tells it from real
    // empty text.
    EXPECT_EQ(rows->columnText(1), "");
    EXPECT_FALSE(rows->columnIsNull(2));

    EXPECT_FALSE(rows->step());
}

TEST_F(DatabaseTest, BoundValuesStayData) {
    Database db;
    ASSERT_TRUE(db.openDB(makeNamesDatabase()));
    const std::string hostile = "x'); DROP TABLE names; --";

    auto insert = db.openRS("INSERT INTO names (name, score) VALUES (?, ?)");
    ASSERT_NE(insert, nullptr);
    ASSERT_TRUE(insert->bind(1, hostile));
    ASSERT_TRUE(insert->bind(2, 7));
    EXPECT_TRUE(insert->run());
    // Row ids go on from the two fixture rows: this insert gets 3, the one after the reset gets 4.
    EXPECT_EQ(db.lastRowInserted(), 3u);

    // The same statement runs again after a reset, with fresh bindings.
    insert->reset();
    ASSERT_TRUE(insert->bind(1, std::string("it's \"quoted\"\n")));
    ASSERT_TRUE(insert->bindNull(2));
    EXPECT_TRUE(insert->run());
    EXPECT_EQ(db.lastRowInserted(), 4u);

    auto select = db.openRS("SELECT name, score FROM names WHERE name = ?");
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->bind(1, hostile));
    ASSERT_TRUE(select->step());
    EXPECT_EQ(select->columnText(0), hostile);
    EXPECT_EQ(select->columnInt(1), 7);
    EXPECT_FALSE(select->step());

    auto count = db.openRS("SELECT COUNT(*) FROM names");
    ASSERT_TRUE(count->step());
    EXPECT_EQ(count->columnInt(0), 4);
    // Parameter indexes start at 1 and the count query has none, so binding index 5 fails.
    EXPECT_FALSE(count->bind(5, 1.0)) << "an index beyond the parameters is refused";
}

TEST_F(DatabaseTest, StatementMayOutliveItsDatabase) {
    // The statement is declared outside the block so it outlives the Database that made it and
    // must still step.
    std::unique_ptr<DatabaseStatement> rows;
    {
        Database db;
        ASSERT_TRUE(db.openDB(makeNamesDatabase()));
        rows = db.openRS("SELECT name FROM names ORDER BY id");
    }
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(rows->step());
    EXPECT_EQ(rows->columnText(0), "Ace");
}

} // namespace
