#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace spreadlayout {

// One card place of an arrangement, in grid units: x counts card columns, y counts rows of a card
// with its label beneath. Places with equal x and y form a crossing: later cards lie on top.
struct Cell {
    double x = 0;
    double y = 0;
    int rotation = 0;
};

// One way of setting the positions out; the generator picks, per screen, the arrangement that
// gives the largest cards. `gap` is the space between columns as a fraction of the card width.
struct Arrangement {
    std::vector<Cell> cells;
    double gap = 0.15;
};

enum class LandscapeChoice { Auto, Never, Always };

// A picture beneath the spread: a square of `size` card heights around one position's card, or
// around the whole spread when no position is named.
struct BackgroundSource {
    std::string image;
    std::optional<std::size_t> around;
    double size = 2.0;
};

// One spread template as written in the readable catalogue.
struct TemplateSource {
    unsigned id = 0;
    std::string title;
    unsigned category = 0;
    unsigned priority = 0;
    std::string description;
    unsigned question = 0;
    std::string numerology; // "type[,D|M...]", empty for none
    std::vector<std::string> positions;
    std::vector<Arrangement> arrangements;
    LandscapeChoice landscape = LandscapeChoice::Auto;
    std::optional<BackgroundSource> background;

    // Positions that carry a numerology entry: the sequence items after the type.
    std::size_t numerologyCount() const;
};

struct CategorySource {
    unsigned id = 0;
    std::string title;
    std::vector<TemplateSource> templates;
};

// Reads one category file of the catalogue and checks what a single file can show to be wrong.
// Any thread; no state.
class SpreadSource final {
  public:
    static std::optional<CategorySource> readCategory(const std::filesystem::path& file, std::string& error);
    // Checks across all files: unique category and template ids.
    static bool checkCatalogue(const std::vector<CategorySource>& categories, std::string& error);
};

} // namespace spreadlayout
