#pragma once

#include <string>

namespace ui {

class WebView;

// Told as a web view loads its page, and asked whether a load may start. Optional methods.
class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoad(WebView&, const std::string& /*url*/) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoad(WebView&, const std::string& /*error*/) {}
};

} // namespace ui
