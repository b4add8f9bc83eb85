/*
 * Parses a property-list XML text into a tree of Element values with a recursive-descent Reader,
 * then reads that tree as a dictionary of strings or as an array of such dictionaries. Reader
 * walks one string_view with a single position. document() skips the prologue and reads one root
 * through element() and content(), which recurse into children and decode text through
 * characterData() and entity(). It then requires the whole input to be used. rootElement() accepts
 * a bare root or one wrapped in plist, and stringsOf() pairs each key child with the child after
 * it.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileManager.h"

#include <charconv>
#include <vector>

namespace foundation {

namespace {

// One element of the document: its name, its text (character data of a leaf) and its children.
struct Element {
    std::string name;
    std::string text;
    std::vector<Element> children;
};

// Encodes a code point as UTF-8 in one to four bytes chosen by its range. For example 0xE9 is
// below 0x800, so it becomes 0xC0|3 then 0x80|0x29, the bytes C3 A9. Callers pass only values that
// entity() has already bounded.
void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A recursive reader of the small XML subset property lists use: elements, character data with
// the predefined and numeric entities, CDATA, comments, the declaration and the doctype.
class Reader {
  public:
    explicit Reader(std::string_view xml) : xml(xml) {}

    // Anything after the root other than whitespace, comments, declarations or a doctype fails the
    // whole document, because position must reach the end.
    std::optional<Element> document() {
        if (!skipMisc()) {
            return std::nullopt;
        }
        auto root = element(0);
        if (!root || !skipMisc() || position != xml.size()) {
            return std::nullopt;
        }
        return root;
    }

  private:
    bool startsWith(std::string_view prefix) const { return xml.substr(position).starts_with(prefix); }

    // On success position sits just past the terminator; on failure it is left unchanged.
    bool skipPast(std::string_view terminator) {
        const auto end = xml.find(terminator, position);
        if (end == std::string_view::npos) {
            return false;
        }
        position = end + terminator.size();
        return true;
    }

    void skipSpace() {
        while (position < xml.size() &&
               std::string_view(" \t\r\n").find(xml[position]) != std::string_view::npos) {
            ++position;
        }
    }

    // Whitespace, comments, the XML declaration and the doctype around the root element; false
    // when one of them has no end.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            std::string_view terminator;
            if (startsWith("<?")) {
                terminator = "?>";
            } else if (startsWith("<!--")) {
                terminator = "-->";
            } else if (startsWith("<!DOCTYPE")) {
                terminator = ">";
            } else {
                return true;
            }
            if (!skipPast(terminator)) {
                return false;
            }
        }
    }

    // Elements are read recursively, so their nesting is bounded to keep a hostile file from
    // exhausting the stack; property lists nest a handful of levels.
    static constexpr int maxDepth = 64;

    // Reads the start tag up to its first '>' and keeps only the name before any whitespace, so
    // attributes are ignored. A tag ending in '/' has no content and no end tag. An end tag where
    // a start is expected, an empty name, or nesting at maxDepth fails. For "<key>" the name is
    // "key", and content() then reads up to "</key>".
    std::optional<Element> element(int depth) {
        if (depth >= maxDepth || !startsWith("<") || startsWith("</")) {
            return std::nullopt;
        }
        const auto close = xml.find('>', position);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view tag = xml.substr(position + 1, close - position - 1);
        position = close + 1;
        const bool empty = tag.ends_with('/');
        if (empty) {
            tag.remove_suffix(1);
        }
        Element result;
        result.name = std::string(tag.substr(0, tag.find_first_of(" \t\r\n")));
        if (result.name.empty()) {
            return std::nullopt;
        }
        if (empty || content(result, depth)) {
            return result;
        }
        return std::nullopt;
    }

    // Character data and child elements up to the element's end tag.
    bool content(Element& parent, int depth) {
        while (position < xml.size()) {
            if (startsWith("</")) {
                // After the prefix only whitespace may come before '>', so an end tag with a
                // longer name, such as "</keys>" closing "key", fails instead of matching.
                const std::string endTag = "</" + parent.name;
                if (!startsWith(endTag)) {
                    return false;
                }
                position += endTag.size();
                skipSpace();
                if (!startsWith(">")) {
                    return false;
                }
                ++position;
                return true;
            }
            if (startsWith("<!--")) {
                if (!skipPast("-->")) {
                    return false;
                }
            } else if (startsWith("<![CDATA[")) {
                // 9 is the length of "<![CDATA[". After skipPast() position lies past "]]>", so
                // position - 3 is where the terminator starts, and the text between is appended
                // raw, with no entity decoding.
                const auto start = position + 9;
                if (!skipPast("]]>")) {
                    return false;
                }
                parent.text += xml.substr(start, position - 3 - start);
            } else if (startsWith("<")) {
                // The child reads from the same position with depth + 1, which is what maxDepth
                // bounds.
                auto child = element(depth + 1);
                if (!child) {
                    return false;
                }
                parent.children.push_back(std::move(*child));
            } else if (!characterData(parent.text)) {
                return false;
            }
        }
        // Running out of input before the end tag means the element is never closed.
        return false;
    }

    // Copies text up to the next '<' and decodes each '&...;' reference. Whitespace between child
    // elements lands in the parent's text too; the dictionary readers below never look at a
    // container's text.
    bool characterData(std::string& out) {
        while (position < xml.size() && xml[position] != '<') {
            if (xml[position] != '&') {
                out += xml[position++];
                continue;
            }
            const auto end = xml.find(';', position);
            if (end == std::string_view::npos || !entity(xml.substr(position + 1, end - position - 1), out)) {
                return false;
            }
            position = end + 1;
        }
        return true;
    }

    // Resolves the five predefined names first, then numeric references. For example "#x41" is hex
    // with digits "41", giving 65, so "A" is appended. A reference with no digits, trailing
    // non-digits, zero, a surrogate in D800–DFFF or a value past 0x10FFFF is rejected, so
    // appendUtf8 only ever sees valid scalar values.
    static bool entity(std::string_view name, std::string& out) {
        static const std::pair<std::string_view, char> named[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entityName, character] : named) {
            if (name == entityName) {
                out += character;
                return true;
            }
        }
        if (!name.starts_with('#') || name.size() < 2) {
            return false;
        }
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const auto digits = name.substr(hex ? 2 : 1);
        unsigned long code = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
            code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        appendUtf8(out, code);
        return true;
    }

    std::string_view xml;
    std::size_t position = 0;
};

// The element of that kind itself, or the one a <plist> wrapper holds.
const Element* rootElement(const Element& root, std::string_view kind) {
    if (root.name == kind) {
        return &root;
    }
    // A plist wrapper counts only when it has exactly one child of the wanted kind; a wrapper
    // holding two elements answers null.
    if (root.name == "plist" && root.children.size() == 1 && root.children.front().name == kind) {
        return &root.children.front();
    }
    return nullptr;
}

// Children are read as key, value pairs, so an odd count or a non-key in a key slot fails the
// whole dictionary. Values other than string are skipped, and a repeated key keeps its last
// string. For example key a, string 1, key b, integer 2 gives {a: "1"}. A null dictionary also
// answers nullopt.
std::optional<PropertyList::StringDictionary> stringsOf(const Element* dictionary) {
    if (!dictionary || dictionary->children.size() % 2 != 0) {
        return std::nullopt;
    }
    PropertyList::StringDictionary strings;
    for (std::size_t i = 0; i < dictionary->children.size(); i += 2) {
        const Element& key = dictionary->children[i];
        const Element& value = dictionary->children[i + 1];
        if (key.name != "key") {
            return std::nullopt;
        }
        if (value.name == "string") {
            strings[key.text] = value.text;
        }
    }
    return strings;
}

} // namespace

std::optional<PropertyList::StringDictionary> PropertyList::dictionaryOfStrings(std::string_view xml) {
    const auto root = Reader(xml).document();
    // A document that does not parse, or whose root is not a dict, reaches stringsOf() as null and
    // so answers nullopt.
    return stringsOf(root ? rootElement(*root, "dict") : nullptr);
}

std::optional<std::vector<PropertyList::StringDictionary>>
PropertyList::arrayOfStringDictionaries(std::string_view xml) {
    const auto root = Reader(xml).document();
    const Element* array = root ? rootElement(*root, "array") : nullptr;
    if (!array) {
        return std::nullopt;
    }
    // An array with no usable dictionaries still answers an empty vector, not nullopt; each
    // non-dict or malformed item is dropped on its own.
    std::vector<StringDictionary> entries;
    for (const Element& child : array->children) {
        if (auto strings = child.name == "dict" ? stringsOf(&child) : std::nullopt) {
            entries.push_back(std::move(*strings));
        }
    }
    return entries;
}

std::optional<PropertyList::StringDictionary>
PropertyList::readDictionaryOfStrings(const std::filesystem::path& file) {
    const auto bytes = FileManager::readFile(file);
    if (!bytes) {
        return std::nullopt;
    }
    return dictionaryOfStrings(*bytes);
}

std::optional<std::vector<PropertyList::StringDictionary>>
PropertyList::readArrayOfStringDictionaries(const std::filesystem::path& file) {
    const auto bytes = FileManager::readFile(file);
    if (!bytes) {
        return std::nullopt;
    }
    return arrayOfStringDictionaries(*bytes);
}

} // namespace foundation
