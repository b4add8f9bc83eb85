#pragma once

#include "platform/services/HttpClient.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
class ImageView;
} // namespace ui

namespace services {

// Fills image views with pictures from the web: the placeholder at once, the picture when it
// arrives, from a memory cache when it was loaded before. A picture on its way is asked for once:
// views that want it meanwhile wait for the same answer. A view given another URL (or picture)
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
    // A view waiting for a picture on its way, with what its caller wants to hear.
    struct Waiter {
        std::weak_ptr<ui::ImageView> view;
        Success success;
        HttpClient::Failure failure;
    };

    ImageLoader() = default;
    void remember(const std::string& url, std::shared_ptr<ui::Image> image);
    void fetch(const std::string& url);
    std::shared_ptr<ui::ImageView> stillWanted(const Waiter& waiter, const std::string& url);
    std::vector<Waiter> takeWaiters(const std::string& url);
    void arrived(const std::string& url, const HttpResponse& response);
    void failed(const std::vector<Waiter>& waiters, const std::string& url, const HttpError& error);

    std::map<std::string, std::shared_ptr<ui::Image>> cache;
    // The URL each view waits for.
    std::map<const ui::ImageView*, std::string> awaited;
    // The views waiting for each picture on its way.
    std::map<std::string, std::vector<Waiter>> fetching;
};

} // namespace services
