// deckart OUTPUT_FOLDER: paints the built-in deck's pictures and the app's picture resources.
#include "tools/deckart/DeckArtist.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: deckart OUTPUT_FOLDER\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    const std::vector<std::string> failed = DeckArtist::writeAll(argv[1]);
    for (const std::string& name : failed) {
        std::fprintf(stderr, "deckart: could not write %s\n", name.c_str());
    }
    return failed.empty() ? 0 : 1;
}
