#pragma once

#include <string>

// The video screen a shop deck's page opens, made above the shop by the marketplace: it is handed
// the deck's video reference before it shows.
class DeckVideoReceiver {
  public:
    virtual ~DeckVideoReceiver() = default;
    virtual void setVideoRef(std::string videoRef) = 0;
};
