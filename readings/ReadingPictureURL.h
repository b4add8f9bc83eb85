#pragma once

#include <optional>
#include <string>
#include <string_view>

// Which picture addresses of a reading the app fetches: the service's own (reader photos,
// attachments), over http or https, from the service's host and port. Anything else a reader or
// a record could name (a file, another program on this machine, a third-party tracker) stays
// unfetched. Any thread.
class ReadingPictureURL final {
  public:
    ReadingPictureURL() = delete;

    static bool isFetchable(std::string_view url);
    // "host:port" (or "host") of an http or https address; none for any other address.
    static std::optional<std::string> authority(std::string_view url);
};
