#pragma once

#include "tools/deckart/Pen.h"

// The minor arcana's drawings: one pip per suit (a budding wand, a pentacle coin, a sword, a cup),
// the classic pip layouts of Ace to Ten, and an emblem per court rank (Page, Knight, Queen, King).
// Drawn in the caller's local frame; stateless.
class SuitEmblems final {
  public:
    // One pip of `suite` (1-4) centred on `c`, `size` units from centre to tip.
    static void pip(const Pen& pen, unsigned suite, Point c, float size, float turnDegrees = 0);
    // The face of a minor card at `position` 1-14 in a frame spanning about x -0.75..0.75, y -1..1.
    static void face(const Pen& pen, unsigned suite, unsigned position);

  private:
    static void pips(const Pen& pen, unsigned suite, unsigned count);
    static void page(const Pen& pen, unsigned suite);
    static void knight(const Pen& pen, unsigned suite);
    static void queen(const Pen& pen, unsigned suite);
    static void king(const Pen& pen, unsigned suite);
};
