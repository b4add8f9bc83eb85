// deckdb SCHEMA.sql DECK.json TEXTS_FOLDER OUT_DECK OUT_TEMPLATE: writes the built-in deck's
// tarotdeck.sqlite and the user decks' decktemplate.sqlite. DECK.json holds "deck" and "template",
// each a description with "meta", "cardBacks" and "tablecloths"; a description with "guidePages"
// true also gets its cards' web guides, written beside its database.
#include "tools/deckart/CardGuidePages.h"
#include "tools/deckart/DeckDatabaseWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
std::optional<std::string> readFile(const char* path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: deckdb SCHEMA.sql DECK.json TEXTS_FOLDER OUT_DECK OUT_TEMPLATE\n");
        return 2;
    }
    const std::optional<std::string> schema = readFile(argv[1]);
    const std::optional<std::string> content = readFile(argv[2]);
    const nlohmann::json descriptions =
        content ? nlohmann::json::parse(*content, nullptr, false) : nlohmann::json();
    if (!schema || !descriptions.is_object() || !descriptions.contains("deck") ||
        !descriptions.contains("template")) {
        std::fprintf(stderr, "deckdb: cannot read the schema or the deck description\n");
        return 1;
    }
    const std::pair<const char*, const char*> outputs[] = {{"deck", argv[4]}, {"template", argv[5]}};
    for (const auto& [key, target] : outputs) {
        const DeckDatabaseWriter::Sources sources{*schema, descriptions.at(key), argv[3]};
        if (auto error = DeckDatabaseWriter::write(sources, target)) {
            std::fprintf(stderr, "deckdb: %s: %s\n", target, error->c_str());
            return 1;
        }
        if (!sources.description.value("guidePages", false)) {
            continue;
        }
        nlohmann::json texts;
        std::optional<std::string> error = DeckDatabaseWriter::readTexts(sources.textsFolder, texts);
        if (!error) {
            const std::filesystem::path folder = std::filesystem::path(target).parent_path();
            error = CardGuidePages::write(folder, sources.description.at("meta"), texts);
        }
        if (error) {
            std::fprintf(stderr, "deckdb: the web guides: %s\n", error->c_str());
            return 1;
        }
    }
    return 0;
}
