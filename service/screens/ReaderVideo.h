#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TarotReader;

// The introduction video of a reader: its id from the reader's video address, and whether it is
// to play by itself (the first time it is shown on this device). Main thread.
class ReaderVideo final {
  public:
    ReaderVideo() = delete;

    // The id, or "" when the reader has no video or its address gives no usable id.
    static std::string videoIDOf(const TarotReader& reader);
    // For the screen of `reader` as it appears: the id of the video when it is to play by itself,
    // else ""; the screen of a reader without a usable video loses its video button.
    static std::string toPlayOnAppearing(const std::shared_ptr<TarotReader>& reader,
                                         ui::ViewController& screen);

  private:
    // True once per id and device: the id is then remembered as seen.
    static bool takeFirstShowing(const std::string& videoID);
};
