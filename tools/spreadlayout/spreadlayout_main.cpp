// spreadlayout: builds the spread template database from the readable catalogue.
//   spreadlayout --output <tarotspreads.sqlite> <category.json>...
#include "tools/spreadlayout/CatalogueDatabase.h"
#include "tools/spreadlayout/LayoutGenerator.h"
#include "tools/spreadlayout/SpreadSource.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace spreadlayout;

// Reads every category file, checks the whole catalogue, lays out every template, and writes the
// database only when every step succeeded; the first failure stops with status 1, bad arguments
// with 2.
int main(int argc, char** argv) {
    std::string output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Any other argument is taken as an input file, and so is a --output with nothing after
        // it.
        if (arg == "--output" && i + 1 < argc)
            output = argv[++i];
        else
            inputs.push_back(arg);
    }
    if (output.empty() || inputs.empty()) {
        std::fprintf(stderr, "usage: spreadlayout --output <database> <category.json>...\n");
        return 2;
    }
    std::string error;
    std::vector<CategorySource> categories;
    for (const std::string& input : inputs) {
        // Each step writes its message into the shared error string, which is printed only when
        // that step fails.
        auto category = SpreadSource::readCategory(input, error);
        if (!category) {
            std::fprintf(stderr, "spreadlayout: %s\n", error.c_str());
            return 1;
        }
        categories.push_back(std::move(*category));
    }
    if (!SpreadSource::checkCatalogue(categories, error)) {
        std::fprintf(stderr, "spreadlayout: %s\n", error.c_str());
        return 1;
    }
    std::vector<TemplateRow> rows;
    for (const CategorySource& category : categories) {
        for (const TemplateSource& spread : category.templates) {
            const auto layout = LayoutGenerator::layoutJson(spread, error);
            if (!layout) {
                std::fprintf(stderr, "spreadlayout: %s (%u): %s\n", spread.title.c_str(), spread.id,
                             error.c_str());
                return 1;
            }
            // Rows point into categories, which is not changed after this point, so those pointers
            // stay valid through the write.
            rows.push_back({&spread, layout->dump()});
        }
    }
    if (!CatalogueDatabase::write(output, categories, rows, error)) {
        std::fprintf(stderr, "spreadlayout: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
