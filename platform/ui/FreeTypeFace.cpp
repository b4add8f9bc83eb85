#include "platform/ui/FreeTypeFace.h"

namespace ui {

std::optional<FreeTypeFace> FreeTypeFace::open(std::string_view bytes) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return std::nullopt;
    LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &rawFace) != 0)
        return std::nullopt;
    FaceHandle face(rawFace);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return std::nullopt;
    return FreeTypeFace(std::move(library), std::move(face));
}

} // namespace ui
