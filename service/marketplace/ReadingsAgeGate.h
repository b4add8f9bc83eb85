#pragma once

#include <optional>
#include <string>

// Who may see the readers and the reading packages: a user whose stored birth date makes them 17
// or younger gets neither. The whole years are counted as an unsigned number, so a birth date
// more than a year ahead passes; the service does its own check. Main thread.
class ReadingsAgeGate final {
  public:
    ReadingsAgeGate() = delete;

    // The age when the stored birth date restricts the readings, else none. A restriction is
    // reported to analytics under `category` ("Readings age restricted", "Age <n>").
    static std::optional<unsigned> restrictedAge(const std::string& category);
};
