#include "platform/ui/WebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewEncoder.h"

namespace ui {

namespace {

bool showable(const std::string& url)
{
    for (const char* scheme : {"http://", "https://", "about:"})
        if (url.rfind(scheme, 0) == 0)
            return true;
    return false;
}

} // namespace

WebView::WebView(Rect frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
}

void WebView::loadHTMLString(std::string html, std::string baseURL)
{
    html_ = std::move(html);
    baseURL_ = std::move(baseURL);
    url_.clear();
    startLoad(baseURL_.empty() ? "about:blank" : baseURL_, std::nullopt);
}

void WebView::loadRequest(std::string url)
{
    html_.clear();
    baseURL_.clear();
    url_ = std::move(url);
    std::optional<std::string> failure;
    if (!showable(url_))
        failure = "The address \"" + url_ + "\" cannot be shown.";
    startLoad(url_, failure);
}

void WebView::startLoad(const std::string& address, std::optional<std::string> failure)
{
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
    foundation::RunLoop::main().post([report] { report([](WebViewDelegate& d, WebView& v) { d.webViewDidStartLoad(v); }); });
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

void WebView::stopLoading()
{
    ++generation_;
    loading_ = false;
}

void WebView::reload()
{
    if (!url_.empty())
        loadRequest(url_);
    else if (!html_.empty())
        loadHTMLString(html_, baseURL_);
}

void WebView::encode(ViewEncoder& e) const
{
    View::encode(e);
    e.setType("webView");
    if (!url_.empty())
        e.set("url", url_);
    else {
        e.set("html", html_);
        e.set("baseURL", baseURL_);
    }
    if (scalesPageToFit_)
        e.set("scalesPageToFit", true);
}

} // namespace ui
