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

SpreadTestContainer::SpreadTestContainer(Bundle kind) {
    std::string pattern = (fs::temp_directory_path() / "morvane-spreads-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    bundle = kind == Bundle::Shipped ? fs::path(test_paths::bundleDir()) : folder / "Morvane.bundle";
    fs::create_directories(folder / "Morvane.bundle");
    foundation::Container::setShared(folder / "root", bundle);
    foundation::Preferences::resetAll();
    foundation::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
}

SpreadTestContainer::~SpreadTestContainer() {
    foundation::Log::setSink({});
    foundation::Preferences::resetAll();
    fs::remove_all(folder);
}

void SpreadTestContainer::writeTemplateDatabase(const std::string& rows) const {
    Database db;
    ASSERT_TRUE(db.openDB(databasePath().string()));
    ASSERT_TRUE(db.execute(
        "CREATE TABLE categories (id INTEGER PRIMARY KEY, title TEXT);"
        "CREATE TABLE spreads (priority INTEGER, id INTEGER PRIMARY KEY, title TEXT, category INTEGER,"
        " numcards INTEGER, description TEXT, question INTEGER, numerology TEXT, layout TEXT);" +
        rows));
}

fs::path SpreadTestContainer::databasePath() const {
    return bundle / SpreadDatabase::fileName;
}

bool SpreadTestContainer::logged(const std::string& fragment) const {
    for (const std::string& line : logLines)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}
