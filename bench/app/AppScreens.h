#pragma once

#include <filesystem>
#include <set>
#include <string>

// The app's own screens, by their controllers' class names as the device page names the screens on
// show, read from the source tree: one class per header named like it, under the subsystems'
// folders. Containers (stacks, split views) are no screens of their own, nor are the classes other
// screens are made from and that the app never shows by themselves. Benchmark thread only.
class AppScreens final {
  public:
    static std::set<std::string> names(const std::filesystem::path& sourceTree);
};
