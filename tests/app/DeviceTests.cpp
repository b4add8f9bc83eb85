/*
 * Checks how machine identifiers map to a family code and a marketing name, and that a set
 * hardware string takes the place of the system's.
 */
#include "app/Device.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceTest, FamilyCodeAndMarketingName) {
    struct Case {
        const char* identifier;
        unsigned family;
        const char* name;
    };
    // Unknown identifiers name themselves (iPhone10,3, iPad6,7); a trailing space turns "x86_64"
    // into other, so the match is exact.
    const Case cases[] = {
        {"iPhone3,1", Device::iPhone, "iPhone 4"},
        {"iPhone5,2", Device::iPhone, "iPhone 5"},
        {"iPhone6,2", Device::iPhone, "iPhone 5s"},
        {"iPhone9,4", Device::iPhone, "iPhone 7 Plus"},
        {"iPhone10,3", Device::iPhone, "iPhone10,3"},
        {"iPad4,1", Device::iPad, "iPad Air"},
        {"iPad4,6", Device::iPad, "iPad Mini Retina CN"},
        {"iPad5,4", Device::iPad, "iPad Air 2"},
        {"iPad6,7", Device::iPad, "iPad6,7"},
        {"iPod5,1", Device::iPod, "iPod Touch (5 Gen)"},
        {"x86_64", Device::simulator, "Simulator"},
        {"i386", Device::simulator, "Simulator"},
        {"x86_64 ", Device::other, "x86_64 "},
        {"AppleTV5,3", Device::other, "AppleTV5,3"},
        {"", Device::other, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(Device::hardwareFamily(c.identifier), c.family);
        EXPECT_EQ(Device::simpleDescription(c.identifier), c.name);
    }
}

TEST(DeviceTest, SimulatedDeviceReplacesTheMachineName) {
    // A set string changes what hardwareString, hardware and hardwareSimpleDescription report;
    // setting an empty one brings back the system value for later tests.
    Device::setHardwareString("iPad4,1");
    EXPECT_EQ(Device::hardwareString(), "iPad4,1");
    EXPECT_EQ(Device::hardware(), Device::iPad);
    EXPECT_EQ(Device::hardwareSimpleDescription(), "iPad Air");

    Device::setHardwareString("");
    EXPECT_FALSE(Device::hardwareString().empty()) << "back to the system's machine name";
}

} // namespace
