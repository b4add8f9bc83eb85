#include "platform/services/ImageThumbnails.h"

#include "platform/services/ImageCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <system_error>
#include <tuple>

namespace services {

namespace {

using Key = std::tuple<std::string, int, int, std::filesystem::file_time_type>;

struct Cache {
    std::map<Key, std::shared_ptr<ui::Image>> images;
    std::list<Key> order; // least recently used first
};

Cache& cache() {
    static Cache shared;
    return shared;
}

bool isOpaque(const Bitmap& bitmap) {
    const auto& rgba = bitmap.pixels();
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4) {
        if (rgba[alpha] != 255) {
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<ui::Image> ImageThumbnails::imageForBitmap(const Bitmap& bitmap, ui::Size box) {
    return imageForBitmap(bitmap, box, ui::Screen::main().scale());
}

std::shared_ptr<ui::Image> ImageThumbnails::imageForBitmap(const Bitmap& bitmap, ui::Size box, double scale) {
    if (bitmap.isEmpty() || box.width <= 0 || box.height <= 0 || !(scale > 0)) {
        return nullptr;
    }
    double fit = std::min({1.0, box.width * scale / bitmap.width(), box.height * scale / bitmap.height()});
    int width = std::max(1, static_cast<int>(std::lround(bitmap.width() * fit)));
    int height = std::max(1, static_cast<int>(std::lround(bitmap.height() * fit)));
    // Averaging every source pixel keeps the lines of a picture shrunk many times.
    Bitmap small = fit < 1 ? bitmap.reduced(width, height) : bitmap;
    // Photographs go as JPEG, far smaller and quicker to make; transparency needs PNG.
    auto bytes = isOpaque(small) ? ImageCodec::encode(small, ImageFormat::JPEG)
                                 : ImageCodec::encode(small, ImageFormat::PNG);
    return bytes ? ui::Image::fromData(std::move(*bytes), fit < 1 ? scale : bitmap.scale()) : nullptr;
}

std::shared_ptr<ui::Image> ImageThumbnails::imageForFile(const std::filesystem::path& file, ui::Size box) {
    std::error_code error;
    auto changed = std::filesystem::last_write_time(file, error);
    if (error || box.width <= 0 || box.height <= 0) {
        return nullptr;
    }
    Key key{file.string(), static_cast<int>(std::lround(box.width * 100)),
            static_cast<int>(std::lround(box.height * 100)), changed};
    Cache& shared = cache();
    if (auto found = shared.images.find(key); found != shared.images.end()) {
        shared.order.remove(key);
        shared.order.push_back(key);
        return found->second;
    }
    auto bitmap = ImageCodec::readFile(file);
    auto image = bitmap ? imageForBitmap(*bitmap, box) : nullptr;
    if (!image) {
        return nullptr;
    }
    if (shared.images.size() >= cacheLimit) {
        shared.images.erase(shared.order.front());
        shared.order.pop_front();
    }
    shared.images.emplace(key, image);
    shared.order.push_back(key);
    return image;
}

} // namespace services
