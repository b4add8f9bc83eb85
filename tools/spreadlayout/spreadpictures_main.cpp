// spreadpictures: paints into a folder the background pictures some spread layouts lie on and the
// picture the tarot menu shows for the intuitive deck choice. (The plain card back the screens fall
// back to comes with the built-in deck's pictures.)
//   spreadpictures <folder>
#include "tools/spreadlayout/PngImage.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

using namespace spreadlayout;

namespace {

const Rgba kClear{0, 0, 0, 0};

Rgba ring(double x, double y, int size) {
    const double c = size / 2.0;
    const double d = std::hypot(x - c, y - c) / size;
    if (d > 0.38 && d < 0.45) return {0.93, 0.82, 0.52, 0.42};
    if (d > 0.30 && d < 0.31) return {0.93, 0.82, 0.52, 0.35};
    for (int k = 0; k < 4; ++k) {
        const double angle = std::numbers::pi / 4 + k * std::numbers::pi / 2;
        const double kx = c + std::cos(angle) * 0.415 * size;
        const double ky = c + std::sin(angle) * 0.415 * size;
        if (std::hypot(x - kx, y - ky) < 0.06 * size) return {0.93, 0.82, 0.52, 0.55};
    }
    return kClear;
}

Rgba moonGlow(double x, double y, int size) {
    const double c = size / 2.0;
    const double d = std::hypot(x - c, y - c) / (size / 2.0);
    if (d >= 1) return kClear;
    if (d > 0.60 && d < 0.615) return {0.95, 0.96, 1.0, 0.35};
    return {0.92, 0.93, 0.98, 0.38 * (1 - d * d)};
}

// A face-down deck with an open eye: choosing the deck by intuition.
Rgba intuition(double x, double y, int width, int height) {
    const double t = y / height;
    const Rgba ground{0.30 - 0.12 * t, 0.16 - 0.06 * t, 0.42 - 0.12 * t, 1};
    const Rgba gold{0.93, 0.80, 0.45, 1};
    if (x < 3 || y < 3 || x > width - 3 || y > height - 3) return gold;
    const double dx = (x - width / 2.0) / (width * 0.36);
    const double dy = (y - height / 2.0) / (width * 0.36);
    const double lid = 1 - dx * dx; // the eye's outline: two arcs meeting at its corners
    if (lid > 0 && std::abs(dy) < 0.55 * lid) {
        const double iris = std::hypot(dx, dy);
        if (iris < 0.14) return {0.10, 0.05, 0.20, 1};
        if (iris < 0.34) return gold;
        return {0.96, 0.94, 0.90, 1};
    }
    return ground;
}

bool paintTo(const std::filesystem::path& file, int width, int height, const PngImage::Shader& shader) {
    PngImage image(width, height);
    image.paint(shader);
    std::string error;
    if (image.save(file, error)) return true;
    std::fprintf(stderr, "spreadpictures: %s\n", error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spreadpictures <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    constexpr int kBackground = 512;
    constexpr int kMenuWidth = 50;
    constexpr int kMenuHeight = 84;
    const bool ok =
        paintTo(folder / "celticring.png", kBackground, kBackground, [](double x, double y) { return ring(x, y, kBackground); }) &&
        paintTo(folder / "moonglow.png", kBackground, kBackground, [](double x, double y) { return moonGlow(x, y, kBackground); }) &&
        paintTo(folder / "intuition.png", kMenuWidth, kMenuHeight,
                [](double x, double y) { return intuition(x, y, kMenuWidth, kMenuHeight); });
    return ok ? 0 : 1;
}
