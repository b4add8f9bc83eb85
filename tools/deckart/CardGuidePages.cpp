/*
 * Renders each page as one self-contained HTML string and stores it through writeWhole, which
 * writes a ".partial" sibling and renames it over the target. write covers the catalogue's cards,
 * then suites 1 to 5, then the deck page. It stops at the first page that fails and leaves the
 * pages already written. textsByID must hold an entry under every card's decimal id, since at()
 * throws otherwise.
 */
#include "tools/deckart/CardGuidePages.h"

#include <fstream>
#include <sstream>

namespace {
using nlohmann::json;

// Escapes the characters that matter in element text and in double-quoted attributes. & is escaped
// too, so text that already holds an entity shows it literally.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string textOf(const json& object, const char* key) {
    const auto it = object.find(key);
    // A missing or non-string value gives an empty string, so that section is left without
    // paragraphs.
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A text's paragraphs (separated by blank lines), each in its own <p>.
std::string paragraphs(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    // Example: "a\n\nb" gives <p>a</p> and <p>b</p>. A single newline stays inside a paragraph,
    // and the empty pieces left by a trailing or doubled separator are skipped by end > start.
    // After the last piece, start lands past the text and the loop ends.
    while (start < text.size()) {
        std::size_t end = text.find("\n\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            out += "<p>" + escaped(text.substr(start, end - start)) + "</p>\n";
        }
        start = end + 2;
    }
    return out;
}

std::string firstParagraph(const std::string& text) {
    // Without a blank line, find gives npos and the whole text is kept.
    return text.substr(0, text.find("\n\n"));
}

// Only the title is escaped here; body goes in as it comes, so each body builder escapes its own
// text.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           escaped(title) +
           "</title>\n<style>\nbody { font: 16px/1.5 Georgia, serif; color: #2b2118; background: #f7f1e3; "
           "margin: 0; padding: 16px 20px 32px; }\nh1 { font-size: 26px; margin: 8px 0 4px; color: #4a2c5e; "
           "}\n"
           "h2 { font-size: 19px; margin: 24px 0 4px; color: #4a2c5e; }\n.kind { margin: 0; color: #7a6a58; "
           "font-style: italic; }\n</style></head>\n<body>\n" +
           body + "</body></html>\n";
}

std::optional<std::string> writeWhole(const std::filesystem::path& target, const std::string& text) {
    const std::filesystem::path temporary = target.string() + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) {
            return "cannot write " + temporary.string();
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return "cannot move the page to " + target.string();
    }
    return std::nullopt;
}

std::string cardBody(const CatalogueCard& card, const json& texts) {
    // The Fool (suiteID 1) is labelled "Major Arcana 0" and The World "Major Arcana XXI"; minor
    // cards show their suite's name.
    std::string kind = card.suite == 5 ? "Major Arcana " + CardCatalogue::romanNumeral(card.suiteID - 1)
                                       : CardCatalogue::suiteName(card.suite);
    return "<h1>" + escaped(card.name) + "</h1>\n<p class=\"kind\">" + escaped(kind) + "</p>\n" +
           "<h2>Meaning</h2>\n" + paragraphs(textOf(texts, "guide")) + "<h2>Reversed</h2>\n" +
           paragraphs(textOf(texts, "reversed")) + "<h2>As the Card of the Day</h2>\n" +
           paragraphs(textOf(texts, "day"));
}

std::string suiteBody(unsigned suite, const json& textsByID) {
    std::string body = "<h1>" + escaped(CardCatalogue::suiteName(suite)) + "</h1>\n<p class=\"kind\">" +
                       (suite == 5 ? "The twenty-two trumps, from The Fool to The World"
                                   : "Fourteen cards, from the Ace to the King") +
                       "</p>\n";
    // Lists the suite's cards in catalogue order, with just the first paragraph of each card's day
    // text.
    for (const CatalogueCard& card : CardCatalogue::cards()) {
        if (card.suite == suite) {
            body += "<h2>" + escaped(card.name) + "</h2>\n<p>" +
                    escaped(firstParagraph(textOf(textsByID.at(std::to_string(card.id)), "day"))) + "</p>\n";
        }
    }
    return body;
}

std::string deckBody(const json& meta) {
    const std::string name = textOf(meta, "name");
    std::string body = "<h1>" + escaped(name) + "</h1>\n<p class=\"kind\">" +
                       escaped(textOf(meta, "author")) + "</p>\n<p>The " + escaped(name) +
                       " holds seventy-eight cards: the twenty-two cards of the Major Arcana, which speak of "
                       "the great turns of a life, and four suites of fourteen cards each, which speak of "
                       "its days.</p>\n";
    // These are fixed literals, so they go in unescaped. They are listed Major Arcana first, then
    // Wands, Cups, Swords and Pentacles.
    const std::pair<unsigned, const char*> suites[] = {
        {5, "the journey of the soul, from innocence to completion"},
        {1, "fire: will, drive, ambition and new ventures"},
        {4, "water: feelings, love, friendship and the heart's wishes"},
        {3, "air: thought, truth, conflict and hard decisions"},
        {2, "earth: work, money, the body and the home"},
    };
    for (const auto& [suite, theme] : suites) {
        body +=
            "<h2>" + escaped(CardCatalogue::suiteName(suite)) + "</h2>\n<p>The cards of " + theme + ".</p>\n";
    }
    body +=
        "<h2>Reversed Cards</h2>\n<p>A card drawn upside down keeps its subject but turns its energy: what "
        "it promises is delayed, held back or overdone. Read it as a question about that subject rather "
        "than as its opposite.</p>\n<p class=\"kind\">" +
        escaped(textOf(meta, "copyright")) + "</p>\n";
    return body;
}
} // namespace

std::string CardGuidePages::cardPage(const CatalogueCard& card) {
    const std::string& picture = card.picture;
    // "swords-13.png" becomes "guide-swords-13.html"; a name without a dot keeps its whole text.
    return "guide-" + picture.substr(0, picture.rfind('.')) + ".html";
}

std::string CardGuidePages::suitePage(unsigned suite) {
    // A suite outside 1-5 gives "guide-suite-.html".
    return "guide-suite-" + CardCatalogue::suiteKey(suite) + ".html";
}

std::string CardGuidePages::deckPage() {
    return "guide-deck.html";
}

std::optional<std::string> CardGuidePages::write(const std::filesystem::path& folder, const json& meta,
                                                 const json& textsByID) {
    for (const CatalogueCard& card : CardCatalogue::cards()) {
        const json& texts = textsByID.at(std::to_string(card.id));
        if (auto error = writeWhole(folder / cardPage(card), page(card.name, cardBody(card, texts)))) {
            return error;
        }
    }
    for (unsigned suite = 1; suite <= 5; ++suite) {
        if (auto error = writeWhole(folder / suitePage(suite),
                                    page(CardCatalogue::suiteName(suite), suiteBody(suite, textsByID)))) {
            return error;
        }
    }
    return writeWhole(folder / deckPage(), page(textOf(meta, "name"), deckBody(meta)));
}
