#pragma once

// Stand-in for the saved-spread store until the spreads library provides it: the one instance the
// launch preloads off the main thread. Made once on first use, from any thread.
class TarotSpreads final {
  public:
    static TarotSpreads& getInstance();
    TarotSpreads(const TarotSpreads&) = delete;
    TarotSpreads& operator=(const TarotSpreads&) = delete;

  private:
    TarotSpreads() = default;
};
