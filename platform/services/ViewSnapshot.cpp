#include "platform/services/ViewSnapshot.h"

#include "platform/services/ImageCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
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
        const ui::Transform toCentre = ui::Transform::translation(-(bounds.x() + bounds.width() / 2),
                                                                  -(bounds.y() + bounds.height() / 2));
        const ui::Transform local = toCentre.concatenating(view.transform())
                                        .concatenating(ui::Transform::translation(centre.x, centre.y));
        return {local.concatenating(parent.m)};
    }
};

class Painter {
  public:
    explicit Painter(Bitmap& target) : target(target) {}

    void paint(const ui::View& view, const Affine& mapping, double alpha, const ui::Rect& clip) {
        if (view.isHidden() || view.alpha() <= 0)
            return;
        const double opacity = alpha * view.alpha();
        const ui::Rect bounds = view.bounds();
        const ui::Color& background = view.backgroundColor();
        if (background.patternImage()) {
            if (const Bitmap* tile = decoded(*background.patternImage()))
                fill(mapping, bounds, opacity, clip, [tile](double x, double y) {
                    const int px =
                        ((static_cast<int>(std::floor(x)) % tile->width()) + tile->width()) % tile->width();
                    const int py = ((static_cast<int>(std::floor(y)) % tile->height()) + tile->height()) %
                                   tile->height();
                    return tile->pixel(px, py);
                });
        } else if (!background.isClear()) {
            const Pixel colour{channel(background.red()), channel(background.green()),
                               channel(background.blue()), channel(background.alpha())};
            fill(mapping, bounds, opacity, clip, [colour](double, double) { return colour; });
        }
        paintPicture(view, mapping, opacity, clip);
        const ui::Rect childClip = view.clipsToBounds() ? intersect(clip, box(mapping, bounds)) : clip;
        for (const auto& child : view.subviews())
            paint(*child, Affine::child(mapping, *child), opacity, childClip);
    }

  private:
    static std::uint8_t channel(double value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0.0, 1.0) * 255 + 0.5);
    }

    static ui::Rect box(const Affine& mapping, const ui::Rect& rect) {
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
        return {x, y, std::max(0.0, std::min(a.maxX(), b.maxX()) - x),
                std::max(0.0, std::min(a.maxY(), b.maxY()) - y)};
    }

    const Bitmap* decoded(const ui::Image& image) {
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
            const double sx = bounds.width() / picture->width();
            const double sy = bounds.height() / picture->height();
            const double s =
                view.contentMode() == ui::ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const double w = picture->width() * s;
            const double h = picture->height() * s;
            drawn = {bounds.x() + (bounds.width() - w) / 2, bounds.y() + (bounds.height() - h) / 2, w, h};
        }
        const ui::Rect area = view.clipsToBounds() ? bounds : drawn;
        fill(mapping, area, opacity, clip, [picture, drawn](double x, double y) {
            if (x < drawn.x() || y < drawn.y() || x >= drawn.maxX() || y >= drawn.maxY())
                return Pixel{};
            const int px = std::clamp(static_cast<int>((x - drawn.x()) / drawn.width() * picture->width()), 0,
                                      picture->width() - 1);
            const int py = std::clamp(static_cast<int>((y - drawn.y()) / drawn.height() * picture->height()),
                                      0, picture->height() - 1);
            return picture->pixel(px, py);
        });
    }

    // Blends `source` (a colour at a point of the view's bounds) over every target pixel whose
    // centre falls inside `rect` of the view.
    template <typename Source>
    void fill(const Affine& mapping, const ui::Rect& rect, double opacity, const ui::Rect& clip,
              Source source) {
        const ui::Rect area = intersect(intersect(box(mapping, rect), clip),
                                        {0, 0, double(target.width()), double(target.height())});
        const ui::Transform inverse = mapping.m.inverted();
        for (int y = static_cast<int>(std::floor(area.y())); y < static_cast<int>(std::ceil(area.maxY()));
             ++y) {
            for (int x = static_cast<int>(std::floor(area.x())); x < static_cast<int>(std::ceil(area.maxX()));
                 ++x) {
                const ui::Point local = inverse.apply({x + 0.5, y + 0.5});
                if (local.x < rect.x() || local.y < rect.y() || local.x >= rect.maxX() ||
                    local.y >= rect.maxY())
                    continue;
                blend(x, y, source(local.x, local.y), opacity);
            }
        }
    }

    void blend(int x, int y, Pixel over, double opacity) {
        const double a = over.alpha / 255.0 * opacity;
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
};

} // namespace

Bitmap ViewSnapshot::render(const ui::View& view) {
    const ui::Rect bounds = view.bounds();
    Bitmap target(static_cast<int>(std::lround(bounds.width())),
                  static_cast<int>(std::lround(bounds.height())));
    if (target.isEmpty())
        return target;
    const Affine root{ui::Transform::translation(-bounds.x(), -bounds.y())};
    Painter(target).paint(view, {root.m}, 1.0, {0, 0, bounds.width(), bounds.height()});
    return target;
}

} // namespace services
