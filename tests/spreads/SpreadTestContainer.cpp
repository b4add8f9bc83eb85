/*
 * Gives each spread test a sandboxed app container. The Shipped kind uses the built resource
 * bundle, and the Fixture kind passes an empty bundle path. While the container lives, every log
 * line is captured so `logged` can search it. `writeTemplateDatabase` creates the two template
 * tables in the bundle and then runs the test's INSERT text.
 */
#include "tests/spreads/SpreadTestContainer.h"

#include "app/Database.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"
#include "spreads/SpreadDatabase.h"
#include "tests/TestPaths.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

SpreadTestContainer::SpreadTestContainer(Bundle kind)
    : sandbox("morvane-spreads", kind == Bundle::Shipped ? fs::path(test_paths::bundleDir()) : fs::path()) {
    // The sink captures `this`, so the destructor must clear it before `logLines` goes away.
    foundation::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
}

SpreadTestContainer::~SpreadTestContainer() {
    foundation::Log::setSink({});
}

void SpreadTestContainer::writeTemplateDatabase(const std::string& rows) const {
    Database db;
    // A failed ASSERT here returns only from this function; the calling test carries on unless it
    // checks for fatal failures.
    ASSERT_TRUE(db.openDB(databasePath().string()));
    ASSERT_TRUE(db.execute(
        "CREATE TABLE categories (id INTEGER PRIMARY KEY, title TEXT);"
        "CREATE TABLE spreads (priority INTEGER, id INTEGER PRIMARY KEY, title TEXT, category INTEGER,"
        " numcards INTEGER, description TEXT, question INTEGER, numerology TEXT, layout TEXT);" +
        rows));
}

fs::path SpreadTestContainer::databasePath() const {
    return sandbox.bundle() / SpreadDatabase::fileName;
}

bool SpreadTestContainer::logged(const std::string& fragment) const {
    // Plain substring match on any line; the first hit ends the search.
    for (const std::string& line : logLines)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}
