#include "platform/foundation/Container.h"
#include "platform/foundation/Preferences.h"
#include "platform/testing/TemporaryFolder.h"

#include <gtest/gtest.h>

// A case that sets up no container of its own still reads and writes the app's data, and a test
// run must leave the user's own app data as it found it: the process runs on a temporary one.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Static so that it goes only after the stores made during the run, which may still write
    // to the container as the process ends.
    static const ::testing::TemporaryFolder folder("morvane-tests");
    foundation::Container::setShared(folder.path(), foundation::Container::shared().bundleResources());
    foundation::Preferences::resetAll();
    return RUN_ALL_TESTS();
}
