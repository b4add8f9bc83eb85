#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// The places in the container where the app keeps what the user made, typed or chose: each store
// that writes such data registers its place beside the code that names it, so the erase after too
// many wrong passcodes removes every one of them without a list of its own to keep up to date.
// Registered while the program starts (a namespace-scope constant in the store's source); read on
// the main thread.
class PersonalDataPlaces final {
  public:
    // Answers the place (a file or a folder) in the container in use now; none when the store
    // cannot tell where it is (the erase then reports that it could not be completed).
    using Locator = std::function<std::optional<std::filesystem::path>()>;
    struct Place {
        std::string what;
        Locator locate;
    };

    PersonalDataPlaces() = delete;

    // Always true, so a registration can initialise a constant.
    static bool add(std::string what, Locator locate);
    static std::vector<Place> all();
};

} // namespace foundation
