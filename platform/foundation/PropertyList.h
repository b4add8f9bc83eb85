#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Reads the XML property lists the app ships as resources, in the two shapes they take here: a
// dictionary whose values are strings, and an array of such dictionaries. Entries of other kinds are left
// out; anything that is not a well-formed dictionary answers nothing. Stateless; any thread.
class PropertyList {
  public:
    using StringDictionary = std::map<std::string, std::string>;

    static std::optional<StringDictionary> dictionaryOfStrings(std::string_view xml);
    // nullopt also when the file cannot be read.
    static std::optional<StringDictionary> readDictionaryOfStrings(const std::filesystem::path& file);
    // Items of the array that are not such dictionaries are left out.
    static std::optional<std::vector<StringDictionary>> arrayOfStringDictionaries(std::string_view xml);
    static std::optional<std::vector<StringDictionary>>
    readArrayOfStringDictionaries(const std::filesystem::path& file);
};

} // namespace foundation
