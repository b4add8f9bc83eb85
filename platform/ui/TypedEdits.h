#pragma once

#include "platform/ui/TextInputTraits.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// One change a person made to a text input, as the device page sends it: the text between `from`
// and `to` replaced by `text` (a key typed, a selection typed over or deleted, a paste). The
// positions count UTF-16 code units of the text the page showed, as the page counts them.
struct TypedEdit {
    std::size_t from = 0;
    std::size_t to = 0;
    std::string text;
};

// The text's length in UTF-16 code units, as the page counts it.
std::size_t utf16Length(std::string_view text);
// The byte of UTF-8 text at which `units` UTF-16 code units end (the end of the text when it is
// shorter); never inside a character.
std::size_t byteOffsetOfUnits(std::string_view text, std::size_t units);

// Offers the page's edits, in order, to an input whose text `current()` answers, each one through
// `replace` (which asks the input's delegate and answers whether the input took it): a refused
// edit alone has no effect. Each edit's positions are of the text the page showed, the text it
// had before with the earlier edits applied; where the input's text went another way (an edit
// refused, or the input changed its text itself), a position moves with the text around it, and
// one inside the part that differs goes to that part's end. Answers how many edits were taken.
std::size_t applyTypedEdits(const std::function<std::string()>& current,
                            const std::function<bool(TextRange, const std::string&)>& replace,
                            const std::vector<TypedEdit>& edits);

} // namespace ui
