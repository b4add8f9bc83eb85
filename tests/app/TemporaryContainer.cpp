/*
 * Prepares each test's environment on construction: a sandbox container, a fixed time zone and a
 * manual clock set to a local morning. Static helpers build and format local times and make
 * keychain writes fail.
 */
#include "TemporaryContainer.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"

#include <cstdlib>

TemporaryContainer::TemporaryContainer() : sandbox("morvane-app") {
    // TZ is set before the first localDate call so the calendar converts in this zone; the 1
    // replaces any inherited value.
    setenv("TZ", "Europe/London", 1);
    // Tests rely on the clock standing at 2017-06-14 10:00 local until they move it.
    setClock(localDate(2017, 6, 14, 10, 0));
}

foundation::Date TemporaryContainer::localDate(int year, int month, int day, int hour, int minute,
                                               int second) {
    return foundation::Calendar::current().dateFromComponents(
        {.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second});
}

std::string TemporaryContainer::localText(foundation::Date date) {
    return foundation::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(date);
}

void TemporaryContainer::setClock(foundation::Date date) {
    foundation::Clock::shared().useManual(date);
}

bool TemporaryContainer::blockKeychain() {
    // What was written before the fault has reached the file, as the fault comes later.
    foundation::Keychain::shared().writeThroughQueue().waitForFlushes();
    const auto keychain = foundation::Container::shared().keychainFile();
    auto aside = keychain;
    aside += ".corrupt";
    // The keychain file is removed so a folder can take its path. Both paths then hold a folder
    // with a subfolder, so a file write to either one fails.
    foundation::FileManager::removeItem(keychain);
    return foundation::FileManager::createDirectories(keychain / "in-the-way") &&
           foundation::FileManager::createDirectories(aside / "in-the-way");
}
