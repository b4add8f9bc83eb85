/*
 * Decides whether a picture address may be fetched by comparing its lowercased host-and-port part
 * with that of the service's own URL.
 */
#include "readings/ReadingPictureURL.h"

#include "service/ServiceRequest.h"

#include <algorithm>
#include <cctype>

std::optional<std::string> ReadingPictureURL::authority(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::size_t start = 0;
    if (lower.starts_with("http://")) {
        start = 7;
    } else if (lower.starts_with("https://")) {
        start = 8;
    } else {
        return std::nullopt;
    }
    const std::size_t end = url.find_first_of("/?#", start);
    std::string host(url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // User information would let an address read as the service's host while going elsewhere.
    if (host.empty() || host.find('@') != std::string::npos || host.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

bool ReadingPictureURL::isFetchable(std::string_view url) {
    const auto picture = authority(url);
    const auto service = authority(ServiceRequest::serviceURL());
    // Only the text is compared, so http and https on the same host match, while "host" and
    // "host:443" do not. Both addresses must parse.
    return picture && service && *picture == *service;
}
