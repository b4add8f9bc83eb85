/*
 * Loads pages into a view that the device page draws and reports each load to the delegate through
 * posted callbacks. Every load goes through beginLoad, which asks the delegate, clears any failure
 * message, advances generation_ and posts the start, and then endLoad, which posts the finish or
 * failure. A posted callback or fetch result whose generation is no longer current is dropped, so
 * only the newest load is reported. Page files are checked by showablePageFile when their address
 * is made and again when it is loaded, and their text is kept in html_, so encode sends text
 * rather than a file address.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>
#include <string_view>

namespace ui {

namespace {

constexpr std::string_view fileScheme = "file://";
// A page file is read whole into memory and sent to the device page: larger files are refused.
constexpr std::uintmax_t largestPageFile = 1 << 20;

bool showable(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "about:"})
        if (url.rfind(scheme, 0) == 0)
            return true;
    return false;
}

// The page file `name` in `folder`, resolved, when it can be shown: a regular file (links
// followed) that lies inside `folder` and is not too large to send to the device page.
std::optional<std::filesystem::path> showablePageFile(const std::filesystem::path& folder,
                                                      const std::string& name) {
    const std::optional<std::filesystem::path> named = foundation::FileManager::childPath(folder, name);
    std::error_code error;
    const std::filesystem::path file =
        named ? std::filesystem::canonical(*named, error) : std::filesystem::path();
    if (file.empty() || error || !foundation::FileManager::isInside(folder, file))
        return std::nullopt;
    // file_size reports its failure through error, which the last test catches.
    if (!std::filesystem::is_regular_file(file, error) ||
        std::filesystem::file_size(file, error) > largestPageFile || error)
        return std::nullopt;
    return file;
}

// The text of the page file a file address names (its query and fragment ignored): none unless it
// passes the check its address was made with, in its own folder.
std::optional<std::string> pageFileText(std::string_view url) {
    url.remove_prefix(fileScheme.size());
    std::optional<std::string> path =
        foundation::PercentEncoding::decode(url.substr(0, url.find_first_of("?#")));
    // Only absolute paths are accepted, and a decoded NUL byte is refused.
    if (!path || path->empty() || path->front() != '/' || path->find('\0') != std::string::npos)
        return std::nullopt;
    const std::filesystem::path named(*path);
    const auto file = showablePageFile(named.parent_path(), named.filename().string());
    return file ? foundation::FileManager::readFile(*file) : std::nullopt;
}

} // namespace

std::string WebView::fileURL(const std::filesystem::path& file) {
    return std::string(fileScheme) + foundation::PercentEncoding::encode(file.string(), "/");
}

std::optional<std::string> WebView::pageFileURL(const std::filesystem::path& folder,
                                                const std::string& name) {
    const auto file = showablePageFile(folder, name);
    return file ? std::optional(fileURL(*file)) : std::nullopt;
}

WebView::WebView(Rect frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
    html_ = std::move(html);
    baseURL_ = std::move(baseURL);
    // Clearing url_ makes reload and encode treat the page as this HTML text.
    url_.clear();
    startLoad(baseURL_.empty() ? "about:blank" : baseURL_, std::nullopt);
}

void WebView::loadRequest(std::string url) {
    html_.clear();
    baseURL_.clear();
    url_ = std::move(url);
    std::optional<std::string> failure;
    // A page file is read now: its text goes into html_ while url_ keeps the address, and a file
    // that fails the check still starts a load, which then fails.
    if (url_.starts_with(fileScheme)) {
        if (auto page = pageFileText(url_))
            html_ = std::move(*page);
        else
            failure = "The page \"" + url_ + "\" cannot be read.";
    } else if (!showable(url_)) {
        failure = "The address \"" + url_ + "\" cannot be shown.";
    }
    startLoad(url_, failure);
}

void WebView::loadFetchedPage(std::string address, PageFetch fetch) {
    html_.clear();
    baseURL_.clear();
    url_.clear();
    const auto generation = beginLoad(address);
    // A load the delegate refuses calls no fetch.
    if (!generation)
        return;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    fetch(
        [weak, generation = *generation, address = std::move(address)](std::string html) {
            auto self = weak.lock();
            // Checked here as well as in endLoad, so that a result arriving after a newer load or
            // stopLoading does not overwrite the newer page's text.
            if (!self || self->generation_ != generation)
                return;
            self->html_ = std::move(html);
            self->baseURL_ = address;
            self->endLoad(generation, std::nullopt);
        },
        [weak, generation = *generation](const std::string& error) {
            if (auto self = weak.lock())
                self->endLoad(generation, error);
        });
}

void WebView::startLoad(const std::string& address, std::optional<std::string> failure) {
    if (const auto generation = beginLoad(address))
        endLoad(*generation, std::move(failure));
}

std::optional<unsigned long long> WebView::beginLoad(const std::string& address) {
    auto delegate = delegate_.lock();
    if (delegate && !delegate->webViewShouldStartLoad(*this, address))
        return std::nullopt;
    loading_ = true;
    if (failure_) {
        failure_->removeFromSuperview();
        failure_.reset();
    }
    // Example: two loads in one turn take generations 1 and 2; when the first posted start runs,
    // generation_ is 2, so only the second load is reported.
    const auto generation = ++generation_;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    foundation::RunLoop::main().post([weak, generation] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation)
            return;
        if (auto d = self->delegate_.lock())
            d->webViewDidStartLoad(*self);
    });
    return generation;
}

// Posted, so that the end is reported after the start even when the page is had at once.
void WebView::endLoad(unsigned long long generation, std::optional<std::string> failure) {
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    foundation::RunLoop::main().post([weak, generation, failure = std::move(failure)] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation)
            return;
        // Reset even without a delegate, so isLoading returns to false.
        self->loading_ = false;
        auto d = self->delegate_.lock();
        if (!d)
            return;
        if (failure)
            d->webViewDidFailLoad(*self, *failure);
        else
            d->webViewDidFinishLoad(*self);
    });
}

void WebView::stopLoading() {
    // Advancing the generation drops every pending start, finish and fetch result; no failure is
    // reported for the stopped load.
    ++generation_;
    loading_ = false;
}

void WebView::reload() {
    // A file page is read from disk again; a fetched page has no url_, so it reloads as its saved
    // text with its address as base and is not fetched again.
    if (!url_.empty())
        loadRequest(url_);
    else if (!html_.empty())
        loadHTMLString(html_, baseURL_);
}

void WebView::showFailure(const std::string& message) {
    if (failure_)
        failure_->removeFromSuperview();
    const Rect area = bounds();
    auto label =
        std::make_shared<Label>(Rect{20, 0, std::max(0.0, area.width() - 40), area.height()}, message);
    label->setName("failureLabel");
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(label);
    failure_ = label;
}

void WebView::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("webView");
    // A page file goes to the device page as its text: the page cannot reach this device's files.
    if (!url_.empty() && html_.empty())
        e.set("url", url_);
    else {
        e.set("html", html_);
        e.set("baseURL", baseURL_);
    }
    if (scalesPageToFit_)
        e.set("scalesPageToFit", true);
}

} // namespace ui
