#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace spreadlayout {

struct Rgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

// An RGBA picture painted by a shader: a function from a point (in pixels, the pixel's centre at
// +0.5) to a colour, sampled 4 x 4 times per pixel so that edges come out smooth. Saved as PNG
// through a temporary file and a rename. Build-time tool code; one thread.
class PngImage final {
  public:
    using Shader = std::function<Rgba(double x, double y)>;

    PngImage(int width, int height);
    void paint(const Shader& shader);
    bool save(const std::filesystem::path& file, std::string& error) const;

  private:
    int width;
    int height;
    std::vector<std::uint8_t> pixels; // RGBA, row by row
};

} // namespace spreadlayout
