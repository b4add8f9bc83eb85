#include "platform/ui/WebView.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewEncoder.h"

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
    url_.clear();
    startLoad(baseURL_.empty() ? "about:blank" : baseURL_, std::nullopt);
}

void WebView::loadRequest(std::string url) {
    html_.clear();
    baseURL_.clear();
    url_ = std::move(url);
    std::optional<std::string> failure;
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

void WebView::startLoad(const std::string& address, std::optional<std::string> failure) {
    auto delegate = delegate_.lock();
    if (delegate && !delegate->webViewShouldStartLoad(*this, address))
        return;
    loading_ = true;
    auto generation = ++generation_;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    auto report = [weak, generation](auto&& call) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation)
            return;
        if (auto d = self->delegate_.lock())
            call(*d, *self);
    };
    foundation::RunLoop::main().post(
        [report] { report([](WebViewDelegate& d, WebView& v) { d.webViewDidStartLoad(v); }); });
    foundation::RunLoop::main().post([report, weak, generation, failure] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation)
            return;
        self->loading_ = false;
        if (failure)
            report([&](WebViewDelegate& d, WebView& v) { d.webViewDidFailLoad(v, *failure); });
        else
            report([](WebViewDelegate& d, WebView& v) { d.webViewDidFinishLoad(v); });
    });
}

void WebView::stopLoading() {
    ++generation_;
    loading_ = false;
}

void WebView::reload() {
    if (!url_.empty())
        loadRequest(url_);
    else if (!html_.empty())
        loadHTMLString(html_, baseURL_);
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
