/*
 * Serves one prebuilt clip for every well-formed video address, read whole from disk on each
 * request, or 404 when no clip exists.
 */
#include "standin/StandInMarketplace.h"

#include <fstream>
#include <httplib.h>
#include <sstream>

std::filesystem::path StandInMarketplace::defaultClip() {
#ifdef MORVANE_STANDIN_CLIP
    return MORVANE_STANDIN_CLIP;
#else
    return {};
#endif
}

void StandInMarketplace::route(httplib::Server& server) const {
    // The id only matches the route; its characters admit no slash or dot.
    server.Get(R"(/video/([A-Za-z0-9_-]{1,64})\.webm)",
               [clip = clip](const httplib::Request&, httplib::Response& response) {
                   std::ifstream file(clip, std::ios::binary);
                   if (clip.empty() || !file) {
                       response.status = 404;
                       return;
                   }
                   std::ostringstream bytes;
                   bytes << file.rdbuf();
                   response.set_content(bytes.str(), "video/webm");
               });
}
