#pragma once

#include "platform/services/Bitmap.h"
#include "platform/services/ShareContent.h"

#include <string>

namespace services {

// What a sharer is given: a titled link (content URL) or a titled picture (content Image).
struct ShareItem {
    ShareContent content = ShareContent::URL;
    std::string title;
    std::string url;
    Bitmap picture;

    static ShareItem link(std::string url, std::string title) {
        return {ShareContent::URL, std::move(title), std::move(url), {}};
    }
    static ShareItem image(Bitmap picture, std::string title) {
        return {ShareContent::Image, std::move(title), {}, std::move(picture)};
    }
};

} // namespace services
