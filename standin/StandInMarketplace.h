#pragma once

#include <filesystem>

namespace httplib {
class Server;
} // namespace httplib

// The readers' introduction videos of the stand-in service: "/video/<id>.webm" answers the clip
// made for the project (from its own pictures at build time) for any well-formed id. Ids admit no
// path. Any thread (the clip is read on each request).
class StandInMarketplace final {
  public:
    // The clip built beside the stand-in; empty when it was not built.
    static std::filesystem::path defaultClip();

    explicit StandInMarketplace(std::filesystem::path clip) : clip(std::move(clip)) {}

    void route(httplib::Server& server) const;

  private:
    std::filesystem::path clip;
};
