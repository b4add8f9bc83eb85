/*
 * Loads a font file and reads, once, its per-character advances and vertical metrics in ems
 * through FreeType. load keeps the defaults (no bytes, half-em advances) when the file cannot be
 * read and resets to them when readMetrics rejects the bytes; afterwards the object is only read,
 * through advance and mappedAdvance.
 */
#include "platform/ui/Typeface.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/FreeTypeFace.h"

#include <algorithm>
#include <cmath>

// clang-format off
#include FT_ADVANCES_H
// clang-format on

namespace ui {

Typeface Typeface::load(const std::filesystem::path& file) {
    Typeface face;
    auto bytes = foundation::FileManager::readFile(file);
    if (!bytes) {
        foundation::Log::message("Font file " + file.string() + " cannot be read: text widths are estimated");
        return face;
    }
    face.data_ = std::move(*bytes);
    if (!face.readMetrics()) {
        foundation::Log::message("Font file " + file.string() +
                                 " is not a font FreeType reads: text widths are estimated");
        // Back to the defaults, so the rejected bytes and any partly filled advances are dropped.
        face = Typeface();
    }
    return face;
}

// Reads everything measuring needs up front, so that no FreeType handle outlives the load.
bool Typeface::readMetrics() {
    const auto opened = FreeTypeFace::open(data_, FreeTypeFace::Kind::ScalableOrBitmap);
    if (!opened)
        return false;
    const FT_Face face = opened->get();
    const double em = opened->unitsPerEm();
    // A bitmap font's pictures are drawn scaled from their largest strike, whose advances are
    // whole pixels.
    double strike = 0;
    if (!FT_IS_SCALABLE(face))
        for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
            strike = std::max(strike, face->available_sizes[i].x_ppem / 64.0);
    auto advanceOf = [&](FT_UInt glyph) {
        FT_Fixed units = 0;
        FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units);
        const double ems = static_cast<double>(units) / em;
        // Example: at a 16-pixel strike an advance of 0.53 em is 8.48 pixels, rounded to 8, stored
        // as 0.5 em.
        return strike > 0 ? std::round(ems * strike) / strike : ems;
    };
    // Glyph 0 is FreeType's missing glyph; its advance stands in for unmapped characters.
    missingAdvance_ = advanceOf(0);
    advances_.reserve(static_cast<std::size_t>(face->num_glyphs));
    FT_UInt glyph = 0;
    // FreeType reports glyph 0 once the character map is exhausted, which ends the loop.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph))
        advances_.emplace(static_cast<char32_t>(code), advanceOf(glyph));
    ascender_ = face->ascender / em;
    // FreeType's descender is negative below the baseline; it is stored as a positive distance.
    descender_ = -face->descender / em;
    // The gap is the line height beyond ascender plus descender, never negative.
    lineGap_ = std::max(0.0, (face->height - face->ascender + face->descender) / em);
    return true;
}

double Typeface::advance(char32_t codePoint) const {
    return mappedAdvance(codePoint).value_or(missingAdvance_);
}

std::optional<double> Typeface::mappedAdvance(char32_t codePoint) const {
    auto found = advances_.find(codePoint);
    return found == advances_.end() ? std::nullopt : std::optional<double>(found->second);
}

} // namespace ui
