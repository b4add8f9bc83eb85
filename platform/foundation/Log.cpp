/*
 * Writes each message to stderr under one shared mutex, then passes it to an optional sink; format
 * measures the text with one vsnprintf pass and fills it with a second.
 */
#include "platform/foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace foundation {

namespace {

struct LogState {
    std::mutex mutex;
    std::function<void(const std::string&)> sink;
};

LogState& state() {
    static LogState shared;
    return shared;
}

} // namespace

void Log::message(const std::string& text) {
    LogState& log = state();
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(log.mutex);
        std::fprintf(stderr, "%s\n", text.c_str());
        sink = log.sink;
    }
    // Called outside the lock, so a sink that logs or replaces the sink does not deadlock.
    if (sink) {
        sink(text);
    }
}

void Log::setSink(std::function<void(const std::string&)> sink) {
    LogState& log = state();
    std::lock_guard lock(log.mutex);
    log.sink = std::move(sink);
}

std::string Log::format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        // The extra byte is for the terminating null vsnprintf writes, which std::string already
        // holds past size().
        std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
    }
    va_end(arguments);
    return text;
}

} // namespace foundation
