#include "platform/services/ImageThumbnails.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ThumbnailFileCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace services {

namespace {

struct Cache {
    // The container's, as set when the cache started.
    unsigned long long generation = 0;
    std::map<std::string, std::shared_ptr<ui::Image>> images;
    std::list<std::string> order; // least recently used first
    ThumbnailFileCache files;
};

Cache& cache() {
    static std::optional<Cache> shared;
    const unsigned long long generation = foundation::Container::shared().generation();
    if (!shared || shared->generation != generation) {
        shared.emplace(Cache{generation, {}, {}, ThumbnailFileCache(ImageThumbnails::cacheFolder())});
    }
    return *shared;
}

// What tells one version of a picture file from the next: its device and inode (a picture saved
// anew is a new file put in its place), size and last change of its contents to the nanosecond.
// Unlike FileManager::changeStamp, a change of permissions alone leaves it as it was. Empty when
// the file is not there.
std::string versionOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return {};
    }
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
           std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
}

// The version, the box in pixels and the scale (in hundredths), each without spaces, then the
// path, which may hold any character: no two thumbnails share a key.
std::string keyOf(const std::filesystem::path& file, const std::string& version, ui::Size box, double scale) {
    const auto hundredths = [](double value) { return std::to_string(std::llround(value * 100)); };
    return version + " " + hundredths(box.width * scale) + "x" + hundredths(box.height * scale) + "@" +
           hundredths(scale) + " " + file.string();
}

void remember(Cache& shared, const std::string& key, const std::shared_ptr<ui::Image>& image) {
    if (shared.images.size() >= ImageThumbnails::cacheLimit) {
        shared.images.erase(shared.order.front());
        shared.order.pop_front();
    }
    shared.images.emplace(key, image);
    shared.order.push_back(key);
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

// Small copies of the user's own card pictures.
[[maybe_unused]] const bool thumbnailsArePersonal =
    foundation::PersonalDataPlaces::add("picture thumbnails", &ImageThumbnails::cacheFolder);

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

std::filesystem::path ImageThumbnails::cacheFolder() {
    return foundation::Container::shared().caches() / "Thumbnails";
}

std::shared_ptr<ui::Image> ImageThumbnails::imageForFile(const std::filesystem::path& file, ui::Size box) {
    const std::string version = versionOf(file);
    const double scale = ui::Screen::main().scale();
    if (version.empty() || box.width <= 0 || box.height <= 0 || !(scale > 0)) {
        return nullptr;
    }
    const std::string key = keyOf(file, version, box, scale);
    Cache& shared = cache();
    if (auto found = shared.images.find(key); found != shared.images.end()) {
        shared.order.remove(key);
        shared.order.push_back(key);
        return found->second;
    }
    auto image = shared.files.find(key);
    if (!image) {
        const auto bitmap = ImageCodec::readFile(file);
        image = bitmap ? imageForBitmap(*bitmap, box, scale) : nullptr;
        if (!image) {
            return nullptr;
        }
        shared.files.store(key, *image);
    }
    remember(shared, key, image);
    return image;
}

} // namespace services
