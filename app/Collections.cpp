#include "app/Collections.h"

#include <array>

std::mt19937_64& Collections::randomEngine() {
    // A single 32-bit seed would allow only 2^32 different decks out of 78! orders.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::array<std::random_device::result_type, 8> seeds{};
        for (auto& seed : seeds) {
            seed = device();
        }
        std::seed_seq sequence(seeds.begin(), seeds.end());
        return std::mt19937_64(sequence);
    }();
    return engine;
}
