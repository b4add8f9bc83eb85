#pragma once

#include "platform/services/HttpClient.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {
class Image;
class ImageView;
} // namespace ui

namespace services {

// Fills image views with pictures from the web: the placeholder at once, the picture when it
// arrives, from a memory cache when it was loaded before. A view given another URL (or picture)
// before the answer keeps the newer one. Main thread only.
class ImageLoader final {
  public:
    using Success = std::function<void(const std::shared_ptr<ui::Image>& image)>;

    static constexpr std::size_t cacheLimit = 128;

    static ImageLoader& shared();

    void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                         std::shared_ptr<ui::Image> placeholder, Success success = {},
                         HttpClient::Failure failure = {});
    std::shared_ptr<ui::Image> cachedImage(const std::string& url) const;
    void clearCache() { cache.clear(); }

  private:
    ImageLoader() = default;
    void remember(const std::string& url, std::shared_ptr<ui::Image> image);

    std::map<std::string, std::shared_ptr<ui::Image>> cache;
    // The URL each view waits for.
    std::map<const ui::ImageView*, std::string> awaited;
};

} // namespace services
