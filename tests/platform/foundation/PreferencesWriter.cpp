// A second process for the preference tests: it opens the app group suite of a sandbox the way the
// widget does and reads or writes it, reporting each finished save on stdout.
//   PreferencesWriter <root> read <key>           prints the text stored under key
//   PreferencesWriter <root> write <key> <text>   stores the text
//   PreferencesWriter <root> burst <key> <count>  stores 0 .. count-1 under key, one line per save
#include "platform/foundation/Container.h"
#include "platform/foundation/Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using foundation::Container;
using foundation::Preferences;

int main(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    Container::setShared(argv[1], std::string(argv[1]) + "/Bundle");
    Preferences& suite = Preferences::suite("group.Morvane.TodayForecasting");
    std::string command = argv[2];
    std::string key = argv[3];
    if (command == "read") {
        std::printf("%s\n", suite.stringForKey(key).value_or("<none>").c_str());
        return 0;
    }
    if (command == "write" && argc == 5) {
        suite.setString(key, argv[4]);
        return suite.flush() ? 0 : 1;
    }
    if (command == "burst" && argc == 5) {
        // Padding makes every save rewrite a file of some size, widening the window a kill can hit.
        std::string padding(4096, 'p');
        for (long i = 0, count = std::atol(argv[4]); i < count; ++i) {
            suite.setObject(key, foundation::Json{{"value", i}, {"padding", padding}});
            suite.flush();
            std::printf("%ld\n", i);
            std::fflush(stdout);
        }
        return 0;
    }
    return 2;
}
