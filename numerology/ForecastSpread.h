#pragma once

#include <memory>
#include <string>
#include <vector>

class TarotDeck;

// A forecast spread as the forecast writer and the forecast card search read it: the plain values
// of a drawn or saved spread, so that the spreads subsystem, which owns the spread types and sits
// above this one, hands its spreads down without a cycle. A value; any thread.
struct ForecastSpread {
    unsigned type = 0;                   // the spread template id
    std::shared_ptr<TarotDeck> deck;     // the deck the cards were drawn from
    std::vector<long long> cards;        // card ids in position order; negative when reversed
    std::string timescale;               // the start day, "yyyy-MM-dd" (local)
    std::vector<std::string> numerology; // the spread numerology list, "%u Day" / "%u Month"
};
