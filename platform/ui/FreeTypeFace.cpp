/*
 * Opens a font from memory with a FreeType instance of its own and settles its units per em,
 * giving nothing for any face that yields none.
 */
#include "platform/ui/FreeTypeFace.h"

// clang-format off
#include FT_TRUETYPE_TABLES_H
// clang-format on

namespace ui {

std::optional<FreeTypeFace> FreeTypeFace::open(std::string_view bytes, Kind kind) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return std::nullopt;
    // Wrapped before the face is made so that an early return below still frees the instance.
    LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &rawFace) != 0)
        return std::nullopt;
    FaceHandle face(rawFace);
    unsigned unitsPerEm = face->units_per_EM;
    // A face without outlines is kept only when bitmaps are allowed and it has fixed sizes and a
    // head table; otherwise the zero below rejects it.
    if (!FT_IS_SCALABLE(face)) {
        const auto* header = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_HEAD));
        const bool bitmaps = kind == Kind::ScalableOrBitmap && FT_HAS_FIXED_SIZES(face) && header;
        unitsPerEm = bitmaps ? header->Units_Per_EM : 0;
    }
    if (unitsPerEm == 0)
        return std::nullopt;
    return FreeTypeFace(std::move(library), std::move(face), unitsPerEm);
}

} // namespace ui
