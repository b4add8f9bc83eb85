/*
 * Wraps libsodium's Argon2id string hashing, and gives an empty hash or false when libsodium
 * failed to start.
 */
#include "standin/PasswordHash.h"

#include <sodium.h>

namespace {

bool sodiumReady() {
    // The function-local static runs sodium_init once, even across threads, and keeps a failure
    // for every later call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::string PasswordHash::hash(const std::string& password, Cost cost) {
    if (!sodiumReady()) {
        return {};
    }
    const bool minimal = cost == Cost::Minimal;
    char text[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(text, password.data(), password.size(),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {};
    }
    return text;
}

bool PasswordHash::verify(const std::string& hash, const std::string& password) {
    return sodiumReady() && !hash.empty() &&
           crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}
