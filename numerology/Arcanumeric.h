#pragma once

#include "numerology/ForecastTemplates.h"
#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a new forecast spread gets before its cards are drawn: the period it covers as its question
// (none: the spread keeps its own question) and its spread numerology list, entries "%u Day" and
// "%u Month" in the order of the template's numerology sequence.
struct SpreadNumerology {
    std::optional<std::string> question;
    std::vector<std::string> numerology;
};

// Spread numerology: the personal day and month numbers of a forecast spread's positions, from the
// user's birth date and the spread's start day. Takes the spread template's plain values so that the
// spreads subsystem, which owns the spread and template types, calls in without a cycle:
//   auto made = Arcanumeric::createSpreadNumerology(tmpl.numerType, tmpl.numerSequence, spread.timescale);
//   if (made.question) spread.question = *made.question;
//   spread.numerology = made.numerology;
// Stateless; any thread (the main thread in practice).
class Arcanumeric final {
  public:
    Arcanumeric() = delete;

    // From the start day as a time scale "yyyy-MM-dd" (local) and the stored birth date. Without a
    // usable start day the spread is left as it is (no question, no list); without a birth date the
    // question is set and the list is empty.
    static SpreadNumerology createSpreadNumerology(unsigned numerType,
                                                   const std::vector<std::string>& numerSequence,
                                                   std::string_view timescale);
    // The same from a start moment (00:00 local of the start day) and a birth date.
    static SpreadNumerology createSpreadNumerology(unsigned numerType,
                                                   const std::vector<std::string>& numerSequence,
                                                   foundation::Date start,
                                                   std::optional<foundation::Date> birthDate);
    // The question of a spread of that numerology type starting at `start`; none for type 0 or unknown.
    static std::optional<std::string> questionForType(unsigned numerType, foundation::Date start);
};
