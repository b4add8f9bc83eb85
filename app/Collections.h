#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <utility>
#include <vector>

// Small in-place helpers on lists: the uniform shuffle behind the card pile, the move of a
// reordered row, a random pick. Stateless apart from a per-thread random engine; any thread.
class Collections final {
  public:
    Collections() = delete;

    // Fisher-Yates: each position, the last included, is exchanged with a uniformly chosen one at
    // or after it, so every order is equally likely.
    template <class T, std::uniform_random_bit_generator Generator>
    static void shuffle(std::vector<T>& items, Generator& generator) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::uniform_int_distribution<std::size_t> pick(0, items.size() - i - 1);
            std::swap(items[i], items[i + pick(generator)]);
        }
    }
    template <class T> static void shuffle(std::vector<T>& items) { shuffle(items, randomEngine()); }

    // Removes the element at `from` and inserts it at `to` of the shortened list; an index out of
    // range changes nothing and answers false.
    template <class T>
    static bool moveObjectAtIndex(std::vector<T>& items, std::size_t from, std::size_t to) {
        if (from >= items.size() || to >= items.size()) {
            return false;
        }
        T moved = std::move(items[from]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
        return true;
    }

    // A uniformly chosen element; none for an empty list.
    template <class T> static std::optional<T> randomObject(const std::vector<T>& items) {
        if (items.empty()) {
            return std::nullopt;
        }
        std::uniform_int_distribution<std::size_t> pick(0, items.size() - 1);
        return items[pick(randomEngine())];
    }

    // Seeded once per thread from the system's random source.
    static std::mt19937_64& randomEngine();
};
