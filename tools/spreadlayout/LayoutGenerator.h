#pragma once

#include "tools/spreadlayout/SpreadSource.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace spreadlayout {

// A screen the spread screen can show a layout on, with the strips its own controls keep free and
// the card and font sizes that stay readable there.
struct Screen {
    std::string device;      // "Phone4", "Phone5", "Pad"
    std::string orientation; // "Portrait", "Landscape"
    int width = 0;
    int height = 0;
    int top = 0;
    int bottom = 0;
    int sides = 0;
    int minCardWidth = 0;
    int maxCardWidth = 0;
    int minFont = 0;
    int maxFont = 0;
};

struct Frame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PlacedCard {
    Frame frame;
    int rotation = 0;
    int z = 0; // 0: not part of a crossing
};

// Everything one screen shows of a template, in the screen's own points.
struct ScreenLayout {
    int cardWidth = 0;
    int cardHeight = 0;
    std::vector<PlacedCard> cards;
    int labelWidth = 0;
    int labelHeight = 0;
    int fontSize = 0;
    std::vector<Frame> labels;
    int numerologyWidth = 0;
    int numerologyHeight = 0;
    std::vector<Frame> numerology;
    std::optional<Frame> background;
};

// Turns a template's compact arrangements into the layout text the spread screen reads: for every
// screen it searches the largest cards whose labels stay readable, that keep inside the screen and
// that overlap nothing but their own crossing. Pure functions; any thread.
class LayoutGenerator final {
  public:
    static const std::vector<Screen>& screens();
    // The best layout of the template on the screen, or none when nothing readable fits.
    static std::optional<ScreenLayout> bestLayout(const TemplateSource& spread, const Screen& screen);
    // The whole layout text of a template; none (with the reason) when a screen it needs fails.
    static std::optional<nlohmann::ordered_json> layoutJson(const TemplateSource& spread, std::string& error);
};

} // namespace spreadlayout
