#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace ui {

// One font file: its bytes, as the device page is served them, and the advances and vertical
// metrics FreeType reads from it, in ems. Advances are the font's own, unhinted and without
// kerning, which is how the page is told to draw. Immutable once loaded; any thread.
class Typeface {
  public:
    // A file that cannot be read gives a typeface without bytes that estimates every glyph at
    // half an em, so that text still lays out; the failure is logged.
    static Typeface load(const std::filesystem::path& file);

    const std::string& data() const { return data_; }
    double advance(char32_t codePoint) const;
    // The advance of a character the file has a glyph for; nothing for any other.
    std::optional<double> mappedAdvance(char32_t codePoint) const;
    double missingAdvance() const { return missingAdvance_; }
    double ascender() const { return ascender_; }
    double descender() const { return descender_; }
    double lineGap() const { return lineGap_; }

  private:
    Typeface() = default;
    bool readMetrics();

    std::string data_;
    std::unordered_map<char32_t, double> advances_;
    double missingAdvance_ = 0.5;
    double ascender_ = 0.95;
    double descender_ = 0.25;
    double lineGap_ = 0;
};

} // namespace ui
