#include "platform/foundation/Locale.h"

#include <cctype>
#include <cstdlib>

namespace foundation {

std::string Locale::currentIdentifier() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string identifier(value);
        identifier = identifier.substr(0, identifier.find_first_of(".@"));
        if (identifier.empty() || identifier == "C" || identifier == "POSIX")
            return "en_US";
        // Only letters, digits and "_" or "-": the value goes into a mail body line.
        for (char c : identifier)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
                return "en_US";
        return identifier;
    }
    return "en_US";
}

} // namespace foundation
