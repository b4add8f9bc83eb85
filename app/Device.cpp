/*
 * Works out the device's model identifier: either the one set at start-up, or the system's machine
 * name from uname. From it come a family code, found by substring, and a marketing name, found by
 * exact lookup in a fixed table. The configured identifier is shared between threads behind one
 * mutex. The machine name is read anew on each call.
 */
#include "app/Device.h"

#include <mutex>
#include <string_view>
#include <sys/utsname.h>
#include <utility>

namespace {

struct MarketingName {
    std::string_view identifier;
    std::string_view name;
};

// Matched on exact identifiers only; an identifier not listed falls back to itself in
// simpleDescription.
constexpr MarketingName marketingNames[] = {
    {"iPhone1,1", "iPhone 2G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4"},
    {"iPhone3,2", "iPhone 4"},
    {"iPhone3,3", "iPhone 4"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5"},
    {"iPhone5,2", "iPhone 5"},
    {"iPhone5,3", "iPhone 5C"},
    {"iPhone5,4", "iPhone 5C"},
    {"iPhone6,1", "iPhone 5s"},
    {"iPhone6,2", "iPhone 5s"},
    {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone7,2", "iPhone 6"},
    {"iPhone8,1", "iPhone 6S"},
    {"iPhone8,2", "iPhone 6S Plus"},
    {"iPhone9,1", "iPhone 7"},
    {"iPhone9,3", "iPhone 7"},
    {"iPhone9,2", "iPhone 7 Plus"},
    {"iPhone9,4", "iPhone 7 Plus"},
    {"iPod1,1", "iPod Touch (1 Gen)"},
    {"iPod2,1", "iPod Touch (2 Gen)"},
    {"iPod3,1", "iPod Touch (3 Gen)"},
    {"iPod4,1", "iPod Touch (4 Gen)"},
    {"iPod5,1", "iPod Touch (5 Gen)"},
    {"iPad1,1", "iPad"},
    {"iPad1,2", "iPad"},
    {"iPad2,1", "iPad 2"},
    {"iPad2,2", "iPad 2"},
    {"iPad2,3", "iPad 2"},
    {"iPad2,4", "iPad 2"},
    {"iPad2,5", "iPad Mini"},
    {"iPad2,6", "iPad Mini"},
    {"iPad2,7", "iPad Mini"},
    {"iPad3,1", "iPad 3"},
    {"iPad3,2", "iPad 3"},
    {"iPad3,3", "iPad 3"},
    {"iPad3,4", "iPad 4"},
    {"iPad3,5", "iPad 4"},
    {"iPad3,6", "iPad 4"},
    {"iPad4,1", "iPad Air"},
    {"iPad4,2", "iPad Air"},
    {"iPad4,3", "iPad Air"},
    {"iPad4,4", "iPad Mini Retina"},
    {"iPad4,5", "iPad Mini Retina"},
    {"iPad4,6", "iPad Mini Retina CN"},
    {"iPad4,7", "iPad Mini 3"},
    {"iPad4,8", "iPad Mini 3"},
    {"iPad5,3", "iPad Air 2"},
    {"iPad5,4", "iPad Air 2"},
    {"i386", "Simulator"},
    {"x86_64", "Simulator"},
};

bool isSimulatorIdentifier(std::string_view identifier) {
    return identifier == "i386" || identifier == "x86_64";
}

// Function-local statics are built on first use, so the mutex and the identifier exist before any
// caller, whatever the order of static initialisation.
std::mutex& identifierMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& configuredIdentifier() {
    static std::string identifier;
    return identifier;
}

std::string machineName() {
    utsname name{};
    // A failing uname gives an empty identifier. That maps to the family other and to an empty
    // description.
    if (uname(&name) != 0) {
        return {};
    }
    return name.machine;
}

} // namespace

std::string Device::hardwareString() {
    {
        // Only the read of the configured identifier is locked. A copy is returned, so a later
        // setHardwareString cannot change it under the caller.
        std::lock_guard lock(identifierMutex());
        if (!configuredIdentifier().empty()) {
            return configuredIdentifier();
        }
    }
    return machineName();
}

unsigned Device::hardware() {
    return hardwareFamily(hardwareString());
}

std::string Device::hardwareSimpleDescription() {
    return simpleDescription(hardwareString());
}

unsigned Device::hardwareFamily(const std::string& identifier) {
    // Matches anywhere in the identifier, so "iPad4,7" gives 2. The two simulator identifiers give
    // 4, and anything else gives 10.
    if (identifier.find("iPhone") != std::string::npos) {
        return iPhone;
    }
    if (identifier.find("iPad") != std::string::npos) {
        return iPad;
    }
    if (identifier.find("iPod") != std::string::npos) {
        return iPod;
    }
    return isSimulatorIdentifier(identifier) ? simulator : other;
}

std::string Device::simpleDescription(const std::string& identifier) {
    for (const auto& entry : marketingNames) {
        if (entry.identifier == identifier) {
            return std::string(entry.name);
        }
    }
    return identifier;
}

void Device::setHardwareString(std::string identifier) {
    std::lock_guard lock(identifierMutex());
    configuredIdentifier() = std::move(identifier);
}
