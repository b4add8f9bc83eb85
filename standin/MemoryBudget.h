#pragma once

#include <cstddef>
#include <mutex>
#include <optional>

// The bytes that the requests and answers in flight may hold across all of the server's
// connections together: a request's body is read, and a large answer made, only with a share of
// them, so that however many clients send or ask for much at once, the service's memory stays
// bounded; a request that finds too little left is answered "busy" at once. Any thread.
class MemoryBudget final {
  public:
    // Bytes held until destroyed.
    class Share {
      public:
        Share() = default;
        Share(MemoryBudget& owner, std::size_t bytes) : owner(&owner), bytes(bytes) {}
        Share(Share&& other) noexcept : owner(other.owner), bytes(other.bytes) {
            other.owner = nullptr;
            other.bytes = 0;
        }
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share() { reset(); }

        // Gives back `count` of the bytes (all when more).
        void giveBack(std::size_t count);
        void reset() { giveBack(bytes); }
        std::size_t size() const { return bytes; }

      private:
        MemoryBudget* owner = nullptr;
        std::size_t bytes = 0;
    };

    explicit MemoryBudget(std::size_t bytes) : limit(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // A share of `bytes` when that much is left; none otherwise.
    std::optional<Share> take(std::size_t bytes);
    // A share of bytes that are held already (an answer made), counted even past the limit, so
    // that nothing more is taken until they are given back.
    Share count(std::size_t bytes);
    std::size_t inUse();

  private:
    void giveBack(std::size_t bytes);

    std::mutex lock;
    const std::size_t limit;
    std::size_t used = 0;
};
