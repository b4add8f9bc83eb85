#pragma once

#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ui {

// The pictures that encoded trees have handed out, by id, so that a server can answer a picture
// request with nothing but an id the tree gave. Holds the images weakly. Thread-safe: the main
// thread fills it while encoding, server threads read it.
class ImageRegistry {
  public:
    void remember(const std::shared_ptr<const Image>& image);
    std::shared_ptr<const Image> find(std::uint64_t id) const;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, std::weak_ptr<const Image>> images_;
    std::size_t insertsSincePrune_ = 0;
};

} // namespace ui
