#pragma once

#include <string>

namespace web {

// The device page (HTML, style sheet and script in one document), built into the program from
// platform/web/page. Any thread.
class DevicePage {
  public:
    static const std::string& html();
};

} // namespace web
