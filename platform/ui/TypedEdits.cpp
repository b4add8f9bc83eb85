/*
 * Converts the page's UTF-16 positions to UTF-8 byte offsets and replays its edits on an input
 * whose text may have diverged: applyTypedEdits keeps a copy of the text as the page saw it, maps
 * each edit onto it, then moves the positions into the input's current text with movedInto.
 */
#include "platform/ui/TypedEdits.h"

#include "platform/ui/Font.h"

#include <algorithm>

namespace ui {

namespace {

bool continuation(std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Where a byte position of `shown` lies in `held`: the two agree before their first difference
// and after their last, and a position between goes to the end of what `held` has there.
std::size_t movedInto(std::string_view shown, std::string_view held, std::size_t at) {
    if (shown == held)
        return at;
    std::size_t same = 0;
    while (same < shown.size() && same < held.size() && shown[same] == held[same])
        ++same;
    // Back the common prefix and suffix off continuation bytes so neither ends inside a character.
    while (same > 0 && continuation(shown, same))
        --same;
    std::size_t tail = 0;
    const std::size_t room = std::min(shown.size(), held.size()) - same;
    while (tail < room && shown[shown.size() - 1 - tail] == held[held.size() - 1 - tail])
        ++tail;
    while (tail > 0 && continuation(shown, shown.size() - tail))
        --tail;
    // Example: shown "abc", held "aXbc": prefix 1, suffix 2, so position 2 maps to 2 - 1 + 2 = 3,
    // still just before the "c".
    if (at <= same)
        return at;
    if (at >= shown.size() - tail)
        return at - (shown.size() - tail) + (held.size() - tail);
    return held.size() - tail;
}

} // namespace

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        units += codePointAt(text, at, length) > 0xFFFF ? 2 : 1;
        at += length;
    }
    return units;
}

std::size_t byteOffsetOfUnits(std::string_view text, std::size_t units) {
    std::size_t at = 0;
    std::size_t counted = 0;
    // A count ending inside a surrogate pair moves past the whole character: one ASCII letter then
    // a 4-byte character, asked for 2 units, gives byte 5.
    while (at < text.size() && counted < units) {
        std::size_t length = 1;
        counted += codePointAt(text, at, length) > 0xFFFF ? 2 : 1;
        at += length;
    }
    return std::min(at, text.size());
}

std::size_t applyTypedEdits(const std::function<std::string()>& current,
                            const std::function<bool(TextRange, const std::string&)>& replace,
                            const std::vector<TypedEdit>& edits) {
    // The text as the page saw it, edit after edit.
    std::string shown = current();
    std::size_t taken = 0;
    for (const auto& edit : edits) {
        const std::size_t from = byteOffsetOfUnits(shown, edit.from);
        // A reversed range becomes empty at `from`.
        const std::size_t to = std::max(from, byteOffsetOfUnits(shown, edit.to));
        // Read afresh for each edit, since replace or the input may have changed it.
        const std::string held = current();
        const std::size_t start = movedInto(shown, held, from);
        const std::size_t end = std::max(start, movedInto(shown, held, to));
        if (replace({start, end - start}, edit.text))
            ++taken;
        // The page's copy takes every edit, refused or not, because later positions count from
        // what the page showed.
        shown.replace(from, to - from, edit.text);
    }
    return taken;
}

} // namespace ui
