// spreadpictures: paints into a folder the background pictures some spread layouts lie on. (The plain
// card back the screens fall back to comes with the built-in deck's pictures; the tarot menu's
// intuitive-deck sign is one of the app's pictures.)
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

// Distances are fractions of the side, measured from the centre: a wide band from 0.38 to 0.45, a
// thin line from 0.30 to 0.31, and four dots at 45°, 135°, 225° and 315° on radius 0.415, the
// band's middle; at 512 pixels the band lies 194.6 to 230.4 pixels out.
Rgba ring(double x, double y, int size) {
    const double c = size / 2.0;
    const double d = std::hypot(x - c, y - c) / size;
    if (d > 0.38 && d < 0.45)
        return {0.93, 0.82, 0.52, 0.42};
    if (d > 0.30 && d < 0.31)
        return {0.93, 0.82, 0.52, 0.35};
    for (int k = 0; k < 4; ++k) {
        const double angle = std::numbers::pi / 4 + k * std::numbers::pi / 2;
        const double kx = c + std::cos(angle) * 0.415 * size;
        const double ky = c + std::sin(angle) * 0.415 * size;
        // The band is tested first, so only the parts of a dot outside it get the stronger 0.55
        // alpha.
        if (std::hypot(x - kx, y - ky) < 0.06 * size)
            return {0.93, 0.82, 0.52, 0.55};
    }
    return kClear;
}

Rgba moonGlow(double x, double y, int size) {
    const double c = size / 2.0;
    // Here the distance is a fraction of the radius, so alpha falls as 0.38 × (1 − d²): 0.38 at
    // the centre, 0.285 halfway out, 0 at the edge, and the corners stay clear.
    const double d = std::hypot(x - c, y - c) / (size / 2.0);
    if (d >= 1)
        return kClear;
    if (d > 0.60 && d < 0.615)
        return {0.95, 0.96, 1.0, 0.35};
    return {0.92, 0.93, 0.98, 0.38 * (1 - d * d)};
}

bool paintTo(const std::filesystem::path& file, int width, int height, const PngImage::Shader& shader) {
    PngImage image(width, height);
    image.paint(shader);
    std::string error;
    if (image.save(file, error))
        return true;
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
    // A folder that cannot be made is not reported here; the first save then fails and reports it.
    std::filesystem::create_directories(folder, ignored);
    constexpr int kBackground = 512;
    // && stops at the first picture that fails, so the second is then not painted.
    const bool ok = paintTo(folder / "celticring.png", kBackground, kBackground,
                            [](double x, double y) { return ring(x, y, kBackground); }) &&
                    paintTo(folder / "moonglow.png", kBackground, kBackground,
                            [](double x, double y) { return moonGlow(x, y, kBackground); });
    return ok ? 0 : 1;
}
