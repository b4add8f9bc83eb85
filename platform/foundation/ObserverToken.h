#pragma once

#include <functional>

namespace foundation {

// Keeps one observation alive: destroying or resetting the token unsubscribes. Move-only; an
// empty token does nothing. Owned by the observer, on the observer's thread.
class [[nodiscard]] ObserverToken {
  public:
    ObserverToken() = default;
    explicit ObserverToken(std::function<void()> unsubscribe);
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const { return static_cast<bool>(unsubscribe); }

  private:
    std::function<void()> unsubscribe;
};

} // namespace foundation
