/*
 * Caches downloaded pictures by URL and runs at most one GET per URL at a time. fetching maps each
 * URL in flight to the views that asked for it, and awaited maps each view to the URL it asked for
 * last. When an answer or error comes back, every waiter of that URL is taken at once, but a
 * waiter is served only if its view still exists and still awaits that URL. A view reused for
 * another URL therefore never gets the older picture. The maps carry no lock; HttpClient runs its
 * handlers on the main queue.
 */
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
    // When full, the first entry in the map's own order is dropped to make room.
    if (cache.size() >= cacheLimit) {
        cache.erase(cache.begin());
    }
    cache[url] = std::move(image);
}

void ImageLoader::setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                  std::shared_ptr<ui::Image> placeholder, Success success,
                                  HttpClient::Failure failure) {
    if (auto image = cachedImage(url)) {
        // A cache hit cancels this view's earlier wait, so a later answer for another URL leaves
        // it alone.
        awaited.erase(view.get());
        view->setImage(image);
        if (success) {
            success(image);
        }
        return;
    }
    view->setImage(std::move(placeholder));
    // This replaces any URL the view awaited before.
    awaited[view.get()] = url;
    auto& waiters = fetching[url];
    waiters.push_back({view, std::move(success), std::move(failure)});
    // Only the first waiter starts the fetch; later ones join it.
    if (waiters.size() == 1) {
        fetch(url);
    }
}

void ImageLoader::fetch(const std::string& url) {
    HttpClient::shared().get(
        url, HttpClient::largestPicture,
        [this, url](const HttpResponse& response) { arrived(url, response); },
        [this, url](const HttpError& error) { failed(takeWaiters(url), url, error); });
}

std::vector<ImageLoader::Waiter> ImageLoader::takeWaiters(const std::string& url) {
    // The URL is removed here, so the next request for it starts a new fetch.
    auto found = fetching.extract(url);
    return found ? std::move(found.mapped()) : std::vector<Waiter>();
}

// The waiter's view, when it still waits for `url`: it is no longer waiting afterwards.
std::shared_ptr<ui::ImageView> ImageLoader::stillWanted(const Waiter& waiter, const std::string& url) {
    auto shown = waiter.view.lock();
    const auto found = awaited.find(shown.get());
    if (!shown || found == awaited.end() || found->second != url) {
        return nullptr;
    }
    awaited.erase(found);
    return shown;
}

void ImageLoader::arrived(const std::string& url, const HttpResponse& response) {
    const auto waiters = takeWaiters(url);
    // A body that is not a picture fails every waiter, with the answer's status.
    auto image = ui::Image::fromData(response.body);
    if (!image) {
        failed(waiters, url, {"answer is not a picture", response.statusCode});
        return;
    }
    remember(url, image);
    for (const Waiter& waiter : waiters) {
        const auto shown = stillWanted(waiter, url);
        if (!shown) {
            continue;
        }
        shown->setImage(image);
        if (waiter.success) {
            waiter.success(image);
        }
    }
}

void ImageLoader::failed(const std::vector<Waiter>& waiters, const std::string& url, const HttpError& error) {
    for (const Waiter& waiter : waiters) {
        // Only views that still await this URL hear of the failure.
        if (stillWanted(waiter, url) && waiter.failure) {
            waiter.failure(error);
        }
    }
}

} // namespace services
