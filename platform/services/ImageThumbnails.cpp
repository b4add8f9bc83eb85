#include "platform/services/ImageThumbnails.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ThumbnailFileCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

namespace {

// The kept files, shared with the work on the thumbnails' queue: one thread at a time.
struct KeptFiles {
    explicit KeptFiles(std::filesystem::path folder) : files(std::move(folder)) {}
    std::mutex lock;
    ThumbnailFileCache files;
};

struct Cache {
    // The container's, as set when the cache started.
    unsigned long long generation = 0;
    std::map<std::string, std::shared_ptr<ui::Image>> images;
    std::list<std::string> order; // least recently used first
    std::shared_ptr<KeptFiles> kept;
    // The views waiting for each thumbnail on the queue, and the thumbnail each view waits for.
    std::map<std::string, std::vector<std::weak_ptr<ui::ImageView>>> making;
    std::map<std::weak_ptr<ui::ImageView>, std::string, std::owner_less<>> awaited;
    // The files found off the main thread, by the name of their finding.
    std::map<std::string, std::filesystem::path> found;
};

Cache& cache() {
    static std::optional<Cache> shared;
    const unsigned long long generation = foundation::Container::shared().generation();
    if (!shared || shared->generation != generation) {
        shared.emplace();
        shared->generation = generation;
        shared->kept = std::make_shared<KeptFiles>(ImageThumbnails::cacheFolder());
    }
    return *shared;
}

foundation::DispatchQueue& thumbnailQueue() {
    static foundation::DispatchQueue queue(foundation::Bundle::main().identifier() + ".thumbnails",
                                           foundation::WorkAtExit::Drop);
    return queue;
}

// Bumped by abandonPendingWork: work queued before then is skipped.
std::atomic<unsigned long long> abandonments{0};
// Whether any work was queued: a stop that finds none starts no queue to wait on.
std::atomic<bool> queueStarted{false};

// One thumbnail asked for: its key, and what it is made from.
struct Request {
    std::string key;
    std::filesystem::path file;
    ui::Size box;
    double scale = 1;
};

// The file's version (what a copy of the container keeps, so its kept thumbnails stay valid),
// the box in pixels and the scale (in hundredths), each without spaces, then the path as the
// container's caches name it, which may hold any character: no two thumbnails share a key. None
// when the file is not there or the box is empty.
std::optional<Request> requestFor(const std::filesystem::path& file, ui::Size box) {
    const std::string version = foundation::FileManager::changeStamp(file);
    const double scale = ui::Screen::main().scale();
    if (version.empty() || box.width <= 0 || box.height <= 0 || !(scale > 0)) {
        return std::nullopt;
    }
    const auto hundredths = [](double value) { return std::to_string(std::llround(value * 100)); };
    std::string key = version + " " + hundredths(box.width * scale) + "x" + hundredths(box.height * scale) +
                      "@" + hundredths(scale) + " " + foundation::Container::shared().cacheKeyFor(file);
    return Request{std::move(key), file, box, scale};
}

std::shared_ptr<ui::Image> recall(Cache& shared, const std::string& key) {
    const auto found = shared.images.find(key);
    if (found == shared.images.end()) {
        return nullptr;
    }
    shared.order.remove(key);
    shared.order.push_back(key);
    return found->second;
}

void remember(Cache& shared, const std::string& key, const std::shared_ptr<ui::Image>& image) {
    if (shared.images.contains(key)) {
        return;
    }
    if (shared.images.size() >= ImageThumbnails::cacheLimit) {
        shared.images.erase(shared.order.front());
        shared.order.pop_front();
    }
    shared.images.emplace(key, image);
    shared.order.push_back(key);
}

// The thumbnail kept on disk, else made from the picture file and kept; any thread.
std::shared_ptr<ui::Image> readOrMake(KeptFiles& kept, const Request& request) {
    {
        std::lock_guard guard(kept.lock);
        if (auto image = kept.files.find(request.key)) {
            return image;
        }
    }
    const auto bitmap = ImageCodec::readFile(request.file);
    auto image = bitmap ? ImageThumbnails::imageForBitmap(*bitmap, request.box, request.scale) : nullptr;
    if (image) {
        std::lock_guard guard(kept.lock);
        kept.files.store(request.key, *image);
    }
    return image;
}

// Hands a thumbnail made on the queue to the views still waiting for it.
void deliver(unsigned long long generation, const std::string& key, const std::shared_ptr<ui::Image>& image) {
    Cache& shared = cache();
    if (shared.generation != generation) {
        return; // made for a container since left
    }
    auto waiting = shared.making.extract(key);
    if (image) {
        remember(shared, key, image);
    }
    if (!waiting) {
        return;
    }
    for (const auto& weak : waiting.mapped()) {
        const auto awaited = shared.awaited.find(weak);
        if (awaited == shared.awaited.end() || awaited->second != key) {
            continue;
        }
        shared.awaited.erase(awaited);
        if (const auto view = weak.lock()) {
            view->setImage(image);
        }
    }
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
    const auto request = requestFor(file, box);
    if (!request) {
        return nullptr;
    }
    Cache& shared = cache();
    if (auto image = recall(shared, request->key)) {
        return image;
    }
    auto image = readOrMake(*shared.kept, *request);
    if (image) {
        remember(shared, request->key, image);
    }
    return image;
}

void ImageThumbnails::showImageForFile(const std::shared_ptr<ui::ImageView>& view,
                                       const std::filesystem::path& file, ui::Size box) {
    Cache& shared = cache();
    shared.awaited.erase(view);
    const auto request = file.empty() ? std::nullopt : requestFor(file, box);
    const auto image = request ? recall(shared, request->key) : nullptr;
    view->setImage(image);
    if (!request || image) {
        return;
    }
    shared.awaited[view] = request->key;
    auto& waiting = shared.making[request->key];
    waiting.push_back(view);
    if (waiting.size() > 1) {
        return; // on the queue already
    }
    queueStarted = true;
    thumbnailQueue().async([kept = shared.kept, generation = shared.generation, asked = abandonments.load(),
                            request = *request] {
        const auto image = abandonments.load() == asked ? readOrMake(*kept, request) : nullptr;
        foundation::DispatchQueue::main(
            [generation, key = request.key, image] { deliver(generation, key, image); });
    });
}

void ImageThumbnails::showImageForFileFoundBy(const std::shared_ptr<ui::ImageView>& view,
                                              const std::string& finding,
                                              std::function<std::filesystem::path()> findFile, ui::Size box) {
    Cache& shared = cache();
    if (const auto file = shared.found.find(finding); file != shared.found.end()) {
        showImageForFile(view, file->second, box);
        return;
    }
    // No thumbnail's key starts with a line break: the view waits for the finding, not a picture.
    const std::string waitsFor = "\n" + finding;
    shared.awaited[view] = waitsFor;
    view->setImage(nullptr);
    queueStarted = true;
    thumbnailQueue().async([view = std::weak_ptr(view), generation = shared.generation,
                            asked = abandonments.load(), finding, waitsFor, findFile = std::move(findFile),
                            box] {
        if (abandonments.load() != asked) {
            return;
        }
        foundation::DispatchQueue::main([view, generation, finding, waitsFor, box, file = findFile()] {
            Cache& shared = cache();
            if (shared.generation != generation) {
                return; // found for a container since left
            }
            // A file not found (a deck not installed yet) is looked for again next time.
            if (!file.empty()) {
                shared.found.emplace(finding, file);
            }
            const auto shown = view.lock();
            const auto awaited = shown ? shared.awaited.find(shown) : shared.awaited.end();
            if (awaited != shared.awaited.end() && awaited->second == waitsFor) {
                showImageForFile(shown, file, box);
            }
        });
    });
}

void ImageThumbnails::abandonPendingWork() {
    ++abandonments;
    if (queueStarted) {
        thumbnailQueue().sync([] {});
    }
}

} // namespace services
