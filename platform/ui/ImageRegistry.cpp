/*
 * Records images by id under one mutex and returns one only while some owner still keeps it alive.
 */
#include "platform/ui/ImageRegistry.h"

namespace ui {

void ImageRegistry::remember(const std::shared_ptr<const Image>& image) {
    if (!image)
        return;
    std::lock_guard lock(mutex_);
    images_[image->id()] = image;
    // Dead entries are swept only on every 1024th insert, which spreads the cost of scanning the
    // whole map.
    if (++insertsSincePrune_ < 1024)
        return;
    insertsSincePrune_ = 0;
    std::erase_if(images_, [](const auto& entry) { return entry.second.expired(); });
}

std::shared_ptr<const Image> ImageRegistry::find(std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = images_.find(id);
    return it == images_.end() ? nullptr : it->second.lock();
}

} // namespace ui
