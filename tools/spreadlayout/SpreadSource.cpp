/*
 * Reads category JSON files into CategorySource and TemplateSource values and checks each
 * template. Checks cover cells per position, rotations, landscape choice, background anchor and
 * the numerology text with its question kind. readCategory reports the first failure, prefixed
 * with the file and template title. checkCatalogue then checks that category and template ids are
 * unique across all files read.
 */
#include "tools/spreadlayout/SpreadSource.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace spreadlayout {

using nlohmann::json;

namespace {

std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    // getline drops a trailing empty item and keeps inner ones, so "3,D," gives "3" and "D", and
    // ",D" gives "" and "D".
    while (std::getline(stream, item, ','))
        items.push_back(item);
    return items;
}

bool fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

bool readArrangement(const json& node, std::size_t positions, Arrangement& arrangement, std::string& error) {
    // The gap is a fraction of the card width and defaults to 0.15.
    arrangement.gap = node.value("gap", 0.15);
    for (const json& cell : node.at("cells")) {
        if (!cell.is_array() || cell.size() < 2 || cell.size() > 3)
            return fail(error, "a cell is [x, y] or [x, y, rotation]");
        // A missing rotation means 0; non-numeric values throw a json exception, which
        // readCategory catches.
        Cell c{cell[0].get<double>(), cell[1].get<double>(), cell.size() == 3 ? cell[2].get<int>() : 0};
        if (c.x < 0 || c.y < 0)
            return fail(error, "cells lie at x >= 0 and y >= 0");
        if (c.rotation < 0 || c.rotation >= 360)
            return fail(error, "a rotation is 0 to 359 degrees");
        arrangement.cells.push_back(c);
    }
    // Cells map to positions by index, so their count must match exactly.
    if (arrangement.cells.size() != positions)
        return fail(error, "an arrangement needs one cell per position");
    return true;
}

bool checkNumerology(const TemplateSource& spread, std::string& error) {
    if (spread.numerology.empty()) {
        // Question kind 3 and a numerology text must appear together; the checks below enforce the
        // other direction.
        if (spread.question == 3)
            return fail(error, "question kind 3 needs a numerology text");
        return true;
    }
    const auto items = splitComma(spread.numerology);
    // The first item is the numerology type, only digits; for example, "3,D,M" passes, with two
    // items each D or M.
    if (items.front().empty() || items.front().find_first_not_of("0123456789") != std::string::npos)
        return fail(error, "the numerology text starts with its type");
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i] != "D" && items[i] != "M")
            return fail(error, "numerology items are D or M");
    // Numerology items belong to the first positions in order, so there may be no more items than
    // positions.
    if (spread.numerologyCount() > spread.positions.size())
        return fail(error, "more numerology items than positions");
    if (spread.question != 3)
        return fail(error, "a template with numerology has question kind 3");
    return true;
}

bool readTemplate(const json& node, unsigned category, unsigned priority, TemplateSource& spread,
                  std::string& error) {
    spread.id = node.at("id").get<unsigned>();
    spread.title = node.at("title").get<std::string>();
    spread.category = category;
    spread.priority = priority;
    spread.description = node.at("description").get<std::string>();
    // question and numerology are optional; id, title, description, positions and arrangements are
    // required and throw when missing.
    spread.question = node.value("question", 0u);
    spread.numerology = node.value("numerology", std::string());
    spread.positions = node.at("positions").get<std::vector<std::string>>();
    if (spread.positions.empty())
        return fail(error, "a template has at least one position");
    for (const json& arrangement : node.at("arrangements")) {
        Arrangement a;
        if (!readArrangement(arrangement, spread.positions.size(), a, error))
            return false;
        spread.arrangements.push_back(std::move(a));
    }
    if (spread.arrangements.empty())
        return fail(error, "a template has at least one arrangement");
    // An absent landscape key reads as "auto", which sets no value here.
    const std::string landscape = node.value("landscape", std::string("auto"));
    if (landscape == "never")
        spread.landscape = LandscapeChoice::Never;
    else if (landscape == "always")
        spread.landscape = LandscapeChoice::Always;
    else if (landscape != "auto")
        return fail(error, "landscape is auto, never or always");
    if (node.contains("background")) {
        const json& b = node["background"];
        // The size defaults to 2.0; around, when present, must be an index into positions.
        BackgroundSource background{b.at("image").get<std::string>(), std::nullopt, b.value("size", 2.0)};
        if (b.contains("around"))
            background.around = b["around"].get<std::size_t>();
        if (background.around && *background.around >= spread.positions.size())
            return fail(error, "a background lies around an existing position");
        spread.background = background;
    }
    return checkNumerology(spread, error);
}

} // namespace

std::size_t TemplateSource::numerologyCount() const {
    if (numerology.empty())
        return 0;
    // The first comma-separated item is the type, so "3,D,M" counts 2.
    return splitComma(numerology).size() - 1;
}

std::optional<CategorySource> SpreadSource::readCategory(const std::filesystem::path& file,
                                                         std::string& error) {
    std::ifstream stream(file);
    if (!stream) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    try {
        const json root = json::parse(stream);
        CategorySource category{root.at("category").get<unsigned>(), root.at("title").get<std::string>(), {}};
        // Priorities start at 1 and follow the order of templates in the file.
        unsigned priority = 0;
        for (const json& node : root.at("templates")) {
            TemplateSource spread;
            if (!readTemplate(node, category.id, ++priority, spread, error)) {
                // The template's own reason is kept and prefixed with the file and template title,
                // or "?" when the title is missing.
                error = file.string() + ": template " + node.value("title", std::string("?")) + ": " + error;
                return std::nullopt;
            }
            category.templates.push_back(std::move(spread));
        }
        if (category.templates.empty()) {
            error = file.string() + ": a category holds at least one template";
            return std::nullopt;
        }
        return category;
    } catch (const json::exception& e) {
        error = file.string() + ": " + e.what();
        return std::nullopt;
    }
}

bool SpreadSource::checkCatalogue(const std::vector<CategorySource>& categories, std::string& error) {
    std::set<unsigned> categoryIds;
    // One set spans all categories, so a template id may not repeat even in a different category.
    std::set<unsigned> templateIds;
    for (const CategorySource& category : categories) {
        if (!categoryIds.insert(category.id).second)
            return fail(error, "category " + std::to_string(category.id) + " is defined twice");
        for (const TemplateSource& spread : category.templates)
            if (!templateIds.insert(spread.id).second)
                return fail(error, "template " + std::to_string(spread.id) + " is defined twice");
    }
    return true;
}

} // namespace spreadlayout
