/*
 * Finds the app's screens by reading its source tree: every header under the subsystem folders
 * whose name ends in ViewController.h is kept by its stem, and every .cpp file's text is kept for
 * searching. A header counts as a screen unless it inherits publicly from a navigation or split
 * view controller, or it is a base other headers inherit from and no source builds it with
 * make_shared. The result is a sorted set.
 */
#include "AppScreens.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char controllerHeader[] = "ViewController.h";

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether `text` holds `word` followed by no further letter of a name.
bool holdsWord(const std::string& text, const std::string& word) {
    // Only the end of a match is checked: for "public Foo", "public Foo {" counts but "public
    // FooBar" and "public Foo_x" do not.
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (end == text.size() ||
            !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
            return true;
        }
    }
    return false;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The subsystems' folders, which hold every screen of the app; the widget shows none.
const char* const subsystemFolders[] = {"app",  "decks",   "spreads", "numerology",
                                        "shop", "service", "readings"};

} // namespace

std::set<std::string> AppScreens::names(const fs::path& sourceTree) {
    std::map<std::string, std::string> headers;
    std::vector<std::string> sources;
    for (const char* folder : subsystemFolders) {
        // The standard iterator throws when a listed folder is missing, so every folder must exist
        // under sourceTree.
        for (const auto& entry : fs::recursive_directory_iterator(sourceTree / folder)) {
            const std::string name = entry.path().filename().string();
            if (endsWith(name, controllerHeader)) {
                // Headers are keyed by file stem, so when two headers share a stem, only the last
                // one read is kept.
                headers[entry.path().stem().string()] = contentsOf(entry.path());
            } else if (endsWith(name, ".cpp")) {
                sources.push_back(contentsOf(entry.path()));
            }
        }
    }
    const auto made = [&](const std::string& name) {
        return std::any_of(sources.begin(), sources.end(), [&](const std::string& source) {
            return source.find("make_shared<" + name + ">") != std::string::npos;
        });
    };
    const auto isBase = [&](const std::string& name) {
        return std::any_of(headers.begin(), headers.end(),
                           [&](const auto& header) { return holdsWord(header.second, "public " + name); });
    };
    std::set<std::string> screens;
    for (const auto& [name, text] : headers) {
        const bool container = holdsWord(text, "public ui::NavigationController") ||
                               holdsWord(text, "public ui::SplitViewController");
        // Example: a base header that no source passes to make_shared is left out. A base that is
        // built somewhere is kept.
        if (!container && (made(name) || !isBase(name))) {
            screens.insert(name);
        }
    }
    return screens;
}
