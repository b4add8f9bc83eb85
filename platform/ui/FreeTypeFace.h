#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

// FreeType names its headers through macros that its first header defines.
// clang-format off
#include <ft2build.h>
#include FT_FREETYPE_H
// clang-format on

namespace ui {

// A font file opened with FreeType from bytes in memory, with a FreeType instance of its own so
// that faces share nothing between threads. The bytes must outlive it. Move-only; one thread at a
// time.
class FreeTypeFace {
  public:
    // Outlines are needed to draw glyphs; a colour emoji font holds pictures instead, yet its
    // advances in font units measure text all the same.
    enum class Kind { Scalable, ScalableOrBitmap };
    // Nothing when FreeType does not read the bytes as a font of that kind.
    static std::optional<FreeTypeFace> open(std::string_view bytes, Kind kind = Kind::Scalable);

    FT_Face get() const { return face_.get(); }
    // Font units per em; FreeType reads them for scalable faces only, a bitmap font keeps them in
    // its header all the same.
    unsigned unitsPerEm() const { return unitsPerEm_; }

  private:
    struct LibraryCloser {
        void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    };
    struct FaceCloser {
        void operator()(FT_Face face) const { FT_Done_Face(face); }
    };
    using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
    using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

    FreeTypeFace(LibraryHandle library, FaceHandle face, unsigned unitsPerEm)
        : library_(std::move(library)), face_(std::move(face)), unitsPerEm_(unitsPerEm) {}

    // The face is closed before the instance that made it.
    LibraryHandle library_;
    FaceHandle face_;
    unsigned unitsPerEm_;
};

} // namespace ui
