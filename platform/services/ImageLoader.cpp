#include "platform/services/ImageLoader.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace services {

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

std::shared_ptr<ui::Image> ImageLoader::cachedImage(const std::string& url) const {
    const auto found = cache.find(url);
    return found == cache.end() ? nullptr : found->second;
}

void ImageLoader::remember(const std::string& url, std::shared_ptr<ui::Image> image) {
    if (cache.size() >= cacheLimit) {
        cache.erase(cache.begin());
    }
    cache[url] = std::move(image);
}

void ImageLoader::setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                  std::shared_ptr<ui::Image> placeholder, Success success,
                                  HttpClient::Failure failure) {
    if (auto image = cachedImage(url)) {
        awaited.erase(view.get());
        view->setImage(image);
        if (success) {
            success(image);
        }
        return;
    }
    view->setImage(std::move(placeholder));
    awaited[view.get()] = url;
    std::weak_ptr<ui::ImageView> weakView = view;
    const auto stillWanted = [this, weakView, url]() -> std::shared_ptr<ui::ImageView> {
        auto shown = weakView.lock();
        const auto found = awaited.find(shown.get());
        if (!shown || found == awaited.end() || found->second != url) {
            return nullptr;
        }
        awaited.erase(found);
        return shown;
    };
    HttpClient::shared().get(
        url, HttpClient::largestPicture,
        [this, url, stillWanted, success, failure](const HttpResponse& response) {
            auto image = ui::Image::fromData(response.body);
            auto shown = stillWanted();
            if (!image) {
                if (shown && failure) {
                    failure({"answer is not a picture", response.statusCode});
                }
                return;
            }
            remember(url, image);
            if (shown) {
                shown->setImage(image);
                if (success) {
                    success(image);
                }
            }
        },
        [stillWanted, failure](const HttpError& error) {
            if (stillWanted() && failure) {
                failure(error);
            }
        });
}

} // namespace services
