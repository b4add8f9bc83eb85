#pragma once

#include <functional>
#include <string>

namespace foundation {

// The app's diagnostic log: failure paths write one formatted line each to stderr and to an
// optional sink that tests install. Callers never pass secrets. Any thread.
class Log {
  public:
    static void message(const std::string& text);
    // Replaces the sink (an empty function removes it); the sink runs on the logging thread.
    static void setSink(std::function<void(const std::string&)> sink);
    // printf-style formatting into a std::string.
    static std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace foundation
