#pragma once

#include "tools/deckart/Pen.h"

// The major arcana's emblems, one geometric drawing per card (1 The Fool ... 22 The World), in a
// local frame spanning about -1..1 on both axes. Stateless.
class MajorEmblems final {
  public:
    static void draw(const Pen& pen, unsigned number);
};
