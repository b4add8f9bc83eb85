#pragma once

#include <string>

namespace foundation {

// The user's locale as the process environment gives it (LC_ALL, then LC_MESSAGES, then LANG).
// Any thread.
class Locale {
  public:
    // "en_GB" for "en_GB.UTF-8@euro"; "en_US" when nothing usable is set (or only "C"/"POSIX").
    static std::string currentIdentifier();
};

} // namespace foundation
