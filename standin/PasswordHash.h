#pragma once

#include <string>

// Salted, deliberately slow password hashes (libsodium's Argon2id) for the stand-in's accounts:
// no password is kept in the clear. `Cost::Minimal` is for tests that create many accounts.
class PasswordHash final {
  public:
    enum class Cost { Interactive, Minimal };

    PasswordHash() = delete;

    // Empty on failure (libsodium could not start or was out of memory).
    static std::string hash(const std::string& password, Cost cost);
    static bool verify(const std::string& hash, const std::string& password);
};
