#pragma once

#include <string>

// The pictures the stand-in serves for its readers and shop decks: simple PNG portraits and covers
// drawn in code, each in a colour of its own taken from its name, so that a screen shows something
// believable where the real service would show a photograph.
class ServicePictures final {
  public:
    ServicePictures() = delete;

    // A 120 x 150 PNG: a head-and-shoulders silhouette on a gradient coloured after `name`.
    static std::string portrait(const std::string& name);
    // A 120 x 200 PNG: a framed card back coloured after `name`.
    static std::string cover(const std::string& name);
};
