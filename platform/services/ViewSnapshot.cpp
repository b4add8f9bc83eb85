/*
 * Draws a view tree into a bitmap depth first, each parent before its children. render sets up a
 * root mapping that moves the view's bounds origin to pixel 0,0. Painter::paint composes each
 * child's Affine from its parent's, then paints the background, picture and text. Each of these
 * goes through fill, which inverts the mapping to find the view point under every target pixel
 * centre and blends the sampled colour over what is already there. Opacity multiplies down the
 * tree, and a view that clips narrows the clip its descendants receive. Decoded pictures and glyph
 * rasterizers are cached per Painter, so they live for one render.
 */
#include "platform/services/ViewSnapshot.h"

#include "platform/services/ImageCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontFamily.h"
#include "platform/ui/GlyphRasterizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace services {

namespace {

// Maps a point of a view's bounds to the snapshot's pixels: p' = M p.
struct Affine {
    ui::Transform m;

    // The mapping of `view`'s bounds into its superview's bounds, followed by `parent`.
    static Affine child(const Affine& parent, const ui::View& view) {
        const ui::Rect bounds = view.bounds();
        const ui::Point centre = view.center();
        // The bounds are moved so their centre sits at the origin before the view's transform, so
        // rotation and scaling turn about the centre; the result is then moved to the view's
        // centre in superview coordinates. Example: bounds 0,0,100,50 with centre 200,100 and an
        // identity transform map bounds point 50,25 to 200,100.
        const ui::Transform toCentre = ui::Transform::translation(-(bounds.x() + bounds.width() / 2),
                                                                  -(bounds.y() + bounds.height() / 2));
        const ui::Transform local = toCentre.concatenating(view.transform())
                                        .concatenating(ui::Transform::translation(centre.x, centre.y));
        // `local` comes first and the parent's mapping after it, so a point goes from child bounds
        // to parent bounds and on to pixels.
        return {local.concatenating(parent.m)};
    }
};

class Painter {
  public:
    explicit Painter(Bitmap& target) : target(target) {}

    void paint(const ui::View& view, const Affine& mapping, double alpha, const ui::Rect& clip) {
        // Returning here also skips the recursion, so no subview of a hidden or fully transparent
        // view is drawn.
        if (view.isHidden() || view.alpha() <= 0)
            return;
        // Opacity is the product of the alphas along the path: a view at 0.5 inside a view at 0.5
        // paints at 0.25.
        const double opacity = alpha * view.alpha();
        const ui::Rect bounds = view.bounds();
        const ui::Color& background = view.backgroundColor();
        if (background.patternImage()) {
            if (const Bitmap* tile = decoded(*background.patternImage()))
                fill(mapping, bounds, opacity, clip, [tile](double x, double y) {
                    // The double modulo wraps negative coordinates into the tile: with a tile 8
                    // wide, x = -3 gives ((-3 % 8) + 8) % 8 = 5.
                    const int px =
                        ((static_cast<int>(std::floor(x)) % tile->width()) + tile->width()) % tile->width();
                    const int py = ((static_cast<int>(std::floor(y)) % tile->height()) + tile->height()) %
                                   tile->height();
                    return tile->pixel(px, py);
                });
        } else if (!background.isClear()) {
            const Pixel colour = pixelOf(background);
            fill(mapping, bounds, opacity, clip, [colour](double, double) { return colour; });
        }
        // Background, picture, text, then subviews: each later layer blends over the ones before.
        paintPicture(view, mapping, opacity, clip);
        paintText(view, mapping, opacity, clip);
        // The clip is the upright bounding box of the mapped bounds, so a turned view clips its
        // children to the rectangle around it.
        const ui::Rect childClip = view.clipsToBounds() ? intersect(clip, box(mapping, bounds)) : clip;
        for (const auto& child : view.subviews())
            paint(*child, Affine::child(mapping, *child), opacity, childClip);
    }

  private:
    static std::uint8_t channel(double value) {
        // Rounds to the nearest step: 0.5 becomes 127.5 + 0.5, giving 128.
        return static_cast<std::uint8_t>(std::clamp(value, 0.0, 1.0) * 255 + 0.5);
    }

    static Pixel pixelOf(const ui::Color& colour) {
        return {channel(colour.red()), channel(colour.green()), channel(colour.blue()),
                channel(colour.alpha())};
    }

    // Picture pixels per point of the view, averaged over the two directions.
    static double scaleOf(const Affine& mapping) {
        // The square root of the determinant is the geometric mean of the two axis scales:
        // doubling both axes gives 2, and a pure rotation gives 1.
        return std::sqrt(std::abs(mapping.m.a * mapping.m.d - mapping.m.b * mapping.m.c));
    }

    static ui::Rect box(const Affine& mapping, const ui::Rect& rect) {
        // Takes the box around all four mapped corners, so a rotated rectangle yields its upright
        // bounding box.
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const ui::Point corner :
             {ui::Point{rect.x(), rect.y()}, ui::Point{rect.maxX(), rect.y()},
              ui::Point{rect.x(), rect.maxY()}, ui::Point{rect.maxX(), rect.maxY()}}) {
            const ui::Point p = mapping.m.apply(corner);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }

    static ui::Rect intersect(const ui::Rect& a, const ui::Rect& b) {
        const double x = std::max(a.x(), b.x());
        const double y = std::max(a.y(), b.y());
        // Widths and heights never go negative: rectangles that do not overlap give an empty
        // rectangle at the larger origin.
        return {x, y, std::max(0.0, std::min(a.maxX(), b.maxX()) - x),
                std::max(0.0, std::min(a.maxY(), b.maxY()) - y)};
    }

    const Bitmap* decoded(const ui::Image& image) {
        // Results are cached by image id, failures included, so a picture used many times, or one
        // that cannot be decoded, is decoded at most once per render.
        auto found = pictures.find(image.id());
        if (found == pictures.end()) {
            const auto bytes = image.data();
            auto bitmap = bytes ? ImageCodec::decode(*bytes) : std::nullopt;
            found = pictures.emplace(image.id(), std::move(bitmap)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

    void paintPicture(const ui::View& view, const Affine& mapping, double opacity, const ui::Rect& clip) {
        std::shared_ptr<ui::Image> image;
        // Only image views and buttons supply a picture; a button uses its background image when
        // it has one, otherwise its image.
        if (const auto* imageView = dynamic_cast<const ui::ImageView*>(&view))
            image = imageView->image();
        else if (const auto* button = dynamic_cast<const ui::Button*>(&view))
            image = button->backgroundImage() ? button->backgroundImage() : button->image();
        const Bitmap* picture = image ? decoded(*image) : nullptr;
        if (!picture || picture->isEmpty())
            return;
        const ui::Rect bounds = view.bounds();
        ui::Rect drawn = bounds;
        if (view.contentMode() == ui::ContentMode::ScaleAspectFit ||
            view.contentMode() == ui::ContentMode::ScaleAspectFill) {
            // Aspect fit takes the smaller ratio so the whole picture shows; aspect fill takes the
            // larger so it covers the bounds; other modes stretch to the bounds. Example: a
            // 200×100 picture in 100×100 bounds gives ratios 0.5 and 1, so fit draws 100×50 at y
            // 25, and fill draws 200×100 at x -50.
            const double sx = bounds.width() / picture->width();
            const double sy = bounds.height() / picture->height();
            const double s =
                view.contentMode() == ui::ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const double w = picture->width() * s;
            const double h = picture->height() * s;
            drawn = {bounds.x() + (bounds.width() - w) / 2, bounds.y() + (bounds.height() - h) / 2, w, h};
        }
        // A picture drawn at a fraction of its size is halved first, each pixel the average of four,
        // so that the fine lines and lettering on it do not break up.
        Bitmap shrunk;
        const double drawnWidth = drawn.width() * scaleOf(mapping);
        // Halving repeats while the picture is at least twice the drawn pixel width: a 1000-pixel
        // picture drawn 200 pixels wide goes to 500, then 250. Both sides must be at least 2 so
        // neither becomes zero.
        while (picture->width() >= 2 * drawnWidth && picture->width() >= 2 && picture->height() >= 2) {
            shrunk = picture->resized(picture->width() / 2, picture->height() / 2);
            picture = &shrunk;
        }
        // A clipping view limits the fill to its bounds; otherwise the whole drawn rectangle is
        // filled, which for aspect fill can reach outside the view.
        const ui::Rect area = view.clipsToBounds() ? bounds : drawn;
        fill(mapping, area, opacity, clip, [picture, drawn](double x, double y) {
            if (x < drawn.x() || y < drawn.y() || x >= drawn.maxX() || y >= drawn.maxY())
                return Pixel{};
            // Nearest-pixel sampling, clamped so points at the right and bottom edges stay inside
            // the picture.
            const int px = std::clamp(static_cast<int>((x - drawn.x()) / drawn.width() * picture->width()), 0,
                                      picture->width() - 1);
            const int py = std::clamp(static_cast<int>((y - drawn.y()) / drawn.height() * picture->height()),
                                      0, picture->height() - 1);
            return picture->pixel(px, py);
        });
    }

    // A label's lines as it lays them out, a button's title on one line as the page cuts it.
    void paintText(const ui::View& view, const Affine& mapping, double opacity, const ui::Rect& clip) {
        if (const auto* label = dynamic_cast<const ui::Label*>(&view)) {
            paintLines(view, label->textLines(), label->effectiveFont(), label->textColor(),
                       label->textAlignment(), mapping, opacity, clip);
        } else if (const auto* button = dynamic_cast<const ui::Button*>(&view)) {
            const std::string title = button->currentTitle();
            if (!title.empty())
                paintLines(
                    view,
                    {button->font().truncated(title, view.bounds().width(), ui::LineBreakMode::TruncateTail)},
                    button->font(), button->titleColor(button->currentState()), ui::TextAlignment::Center,
                    mapping, opacity, clip);
        }
    }

    // The lines are stacked one line height apart and centred in the view as a block, each placed
    // as its alignment says (justified and natural lines start at the left), the baseline where a
    // browser puts it in a line of that height: half the gap, then the ascent, both in whole
    // points. The coverage is drawn at the view's scale in the picture, then blended like any
    // other paint of the view, so transforms, fading and clipping (always to the view, as the page
    // clips text) hold for text too.
    void paintLines(const ui::View& view, const std::vector<std::string>& lines, const ui::Font& font,
                    const ui::Color& colour, ui::TextAlignment alignment, const Affine& mapping,
                    double opacity, const ui::Rect& clip) {
        if (lines.empty() || colour.isClear())
            return;
        const ui::Rect bounds = view.bounds();
        const double scale = scaleOf(mapping);
        if (scale <= 0)
            return;
        // Coverage is made at the view's pixel scale so glyphs are rasterized at the snapshot's
        // resolution; rounding up keeps a last partial pixel.
        ui::GlyphRasterizer::Coverage coverage(static_cast<int>(std::ceil(bounds.width() * scale)),
                                               static_cast<int>(std::ceil(bounds.height() * scale)));
        const ui::Typeface& face = ui::FontFamily::system().typeface(font.weight());
        const double lineHeight = font.lineHeight();
        // `top` centres the block vertically: three lines of 20 points in bounds 80 points high
        // start at 10.
        const double top = (bounds.height() - lineHeight * static_cast<double>(lines.size())) / 2;
        // Example: a face with a line gap of 0.1 and an ascender of 0.9 at size 20 gives round(2)
        // / 2 + round(18) = 19 points below the line's top.
        const double baseline =
            std::round(face.lineGap() * font.size()) / 2 + std::round(face.ascender() * font.size());
        const ui::GlyphRasterizer& rasterizer = rasterizerFor(font.weight());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double room = bounds.width() - font.widthOfText(lines[i]);
            // Justified and natural lines sit at the left edge; room is negative when a line is
            // wider than the view, so centred text then starts left of it.
            const double x = alignment == ui::TextAlignment::Center  ? room / 2
                             : alignment == ui::TextAlignment::Right ? room
                                                                     : 0;
            // Size and positions are passed in coverage pixels, so each is multiplied by the same
            // scale as the grid.
            rasterizer.drawLine(lines[i], font.size() * scale, x * scale,
                                (top + lineHeight * static_cast<double>(i) + baseline) * scale, coverage);
        }
        const Pixel ink = pixelOf(colour);
        fill(mapping, bounds, opacity, clip, [&](double x, double y) {
            // The view point is scaled into the coverage grid, and the coverage, taken as 0 to
            // 255, scales the ink's alpha: coverage 128 with opaque ink gives alpha 128.
            const double covered = coverage.sampled((x - bounds.x()) * scale, (y - bounds.y()) * scale);
            return Pixel{ink.red, ink.green, ink.blue,
                         static_cast<std::uint8_t>(ink.alpha * covered / 255 + 0.5)};
        });
    }

    const ui::GlyphRasterizer& rasterizerFor(ui::FontWeight weight) {
        // try_emplace builds a rasterizer only for a weight not yet seen in this render.
        return rasterizers.try_emplace(weight, ui::FontFamily::system().typeface(weight)).first->second;
    }

    // Blends `source` (a colour at a point of the view's bounds) over every target pixel whose
    // centre falls inside `rect` of the view.
    template <typename Source>
    void fill(const Affine& mapping, const ui::Rect& rect, double opacity, const ui::Rect& clip,
              Source source) {
        // Only pixels inside the mapped rectangle's box, the clip and the bitmap are visited; each
        // is then tested in view space, so a turned rectangle fills only its own outline.
        const ui::Rect area = intersect(intersect(box(mapping, rect), clip),
                                        {0, 0, double(target.width()), double(target.height())});
        const ui::Transform inverse = mapping.m.inverted();
        for (int y = static_cast<int>(std::floor(area.y())); y < static_cast<int>(std::ceil(area.maxY()));
             ++y) {
            for (int x = static_cast<int>(std::floor(area.x())); x < static_cast<int>(std::ceil(area.maxX()));
                 ++x) {
                // Sampling at pixel centres decides which pixels a rectangle owns: under an
                // identity mapping, a rectangle from 0 to 10 covers pixels 0 to 9.
                const ui::Point local = inverse.apply({x + 0.5, y + 0.5});
                if (local.x < rect.x() || local.y < rect.y() || local.x >= rect.maxX() ||
                    local.y >= rect.maxY())
                    continue;
                blend(x, y, source(local.x, local.y), opacity);
            }
        }
    }

    void blend(int x, int y, Pixel over, double opacity) {
        // Source-over compositing: the paint's alpha a and the alpha ua of what lies under it
        // combine as a + ua(1 − a), and colours are weighted the same way and divided by that sum
        // to stay unpremultiplied. Example: paint at half alpha over an opaque pixel gives alpha 1
        // and an even colour mix.
        const double a = over.alpha / 255.0 * opacity;
        // Clear paint writes nothing; for any positive a, outA is at least a, so the division in
        // mix never divides by zero.
        if (a <= 0)
            return;
        const Pixel under = target.pixel(x, y);
        const double ua = under.alpha / 255.0;
        const double outA = a + ua * (1 - a);
        const auto mix = [&](std::uint8_t top, std::uint8_t bottom) {
            return static_cast<std::uint8_t>(
                std::clamp((top * a + bottom * ua * (1 - a)) / outA, 0.0, 255.0) + 0.5);
        };
        target.setPixel(x, y,
                        {mix(over.red, under.red), mix(over.green, under.green), mix(over.blue, under.blue),
                         static_cast<std::uint8_t>(outA * 255 + 0.5)});
    }

    Bitmap& target;
    std::map<std::uint64_t, std::optional<Bitmap>> pictures;
    std::map<ui::FontWeight, ui::GlyphRasterizer> rasterizers;
};

} // namespace

Bitmap ViewSnapshot::render(const ui::View& view) {
    const ui::Rect bounds = view.bounds();
    Bitmap target(static_cast<int>(std::lround(bounds.width())),
                  static_cast<int>(std::lround(bounds.height())));
    // An empty bitmap is returned unpainted, for example for bounds 0.4 points wide, which round
    // to 0.
    if (target.isEmpty())
        return target;
    // The root leaves out the view's own transform and centre and only moves the bounds origin to
    // 0,0, so the snapshot shows the view upright even when it is turned on screen.
    const Affine root{ui::Transform::translation(-bounds.x(), -bounds.y())};
    // The first clip is the whole view; descendants narrow it only below views that clip to their
    // bounds.
    Painter(target).paint(view, {root.m}, 1.0, {0, 0, bounds.width(), bounds.height()});
    return target;
}

} // namespace services
