#include "platform/ui/Typeface.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <memory>
#include <type_traits>

// FreeType names its headers through macros that its first header defines.
// clang-format off
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
// clang-format on

namespace ui {

namespace {

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

} // namespace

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
        face = Typeface();
    }
    return face;
}

// Reads everything measuring needs up front, so that no FreeType handle outlives the load.
bool Typeface::readMetrics() {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return false;
    LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(data_.data()),
                           static_cast<FT_Long>(data_.size()), 0, &rawFace) != 0)
        return false;
    FaceHandle face(rawFace);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return false;
    const double em = face->units_per_EM;
    auto advanceOf = [&](FT_UInt glyph) {
        FT_Fixed units = 0;
        FT_Get_Advance(face.get(), glyph, FT_LOAD_NO_SCALE, &units);
        return static_cast<double>(units) / em;
    };
    missingAdvance_ = advanceOf(0);
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face.get(), &glyph); glyph != 0;
         code = FT_Get_Next_Char(face.get(), code, &glyph))
        advances_.emplace(static_cast<char32_t>(code), advanceOf(glyph));
    ascender_ = face->ascender / em;
    descender_ = -face->descender / em;
    lineGap_ = std::max(0.0, (face->height - face->ascender + face->descender) / em);
    return true;
}

double Typeface::advance(char32_t codePoint) const {
    auto found = advances_.find(codePoint);
    return found == advances_.end() ? missingAdvance_ : found->second;
}

} // namespace ui
