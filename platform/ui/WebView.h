#pragma once

#include "platform/ui/View.h"
#include "platform/ui/WebViewDelegate.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// Shows an HTML text (with a base address), a remote page, a page whose text the app fetches itself
// or a page file on this device (a file address, whose text it reads and shows as an HTML text). The device
// page draws it in a sandboxed frame; this object reports the load to its delegate on the main queue: start,
// then finish, or a failure for addresses it cannot show (schemes other than http, https, about and file; a
// file that cannot be read). Main thread only.
class WebView : public View {
  public:
    using PageLoaded = std::function<void(std::string html)>;
    using PageFailed = std::function<void(const std::string& error)>;
    // Fetches a page's text and calls one of the two, once, on the main thread.
    using PageFetch = std::function<void(PageLoaded loaded, PageFailed failed)>;

    explicit WebView(Rect frame = {});

    // The file address of `file`, its path percent-encoded.
    static std::string fileURL(const std::filesystem::path& file);
    // The address of the page file `name` in `folder` when this view can show it: once links are
    // resolved, a regular file inside `folder` of at most 1 MB; none otherwise. Loading a file
    // address makes the same check of the file in its own folder, so an address given here loads.
    static std::optional<std::string> pageFileURL(const std::filesystem::path& folder,
                                                  const std::string& name);

    void loadHTMLString(std::string html, std::string baseURL);
    void loadRequest(std::string url);
    // A page whose text the app fetches itself (one that needs what an address must not carry):
    // the load starts at once, and ends as the fetch does, its text shown with `address` as its base
    // address, or failed with the fetch's error.
    void loadFetchedPage(std::string address, PageFetch fetch);
    void stopLoading();
    void reload();
    // Stands `message` centred in the view in place of a page that could not be had, so that a
    // failed first load does not leave the person before an empty page; the next load takes it away.
    void showFailure(const std::string& message);
    // The message shown in place of a page, if any.
    std::shared_ptr<View> failureMessage() const { return failure_; }
    bool isLoading() const { return loading_; }
    const std::string& html() const { return html_; }
    const std::string& baseURL() const { return baseURL_; }
    const std::string& url() const { return url_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void encode(ViewEncoder& encoder) const override;

  private:
    void startLoad(const std::string& address, std::optional<std::string> failure);
    // Reports the start of a load unless the delegate refuses it; answers the load's generation.
    std::optional<unsigned long long> beginLoad(const std::string& address);
    // Reports the end of the load of `generation`, unless another load has begun since.
    void endLoad(unsigned long long generation, std::optional<std::string> failure);

    std::string html_;
    std::string baseURL_;
    std::string url_;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    unsigned long long generation_ = 0;
    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<View> failure_;
};

} // namespace ui
