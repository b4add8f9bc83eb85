#pragma once

#include <string>

class TarotReader;

// The introduction video of a reader: its id from the reader's video address, and whether it is
// to play by itself (the first time it is shown on this device). Main thread.
class ReaderVideo final {
  public:
    ReaderVideo() = delete;

    // The id, or "" when the reader has no video or its address gives no usable id.
    static std::string videoIDOf(const TarotReader& reader);
    // True once per id and device: the id is then remembered as seen.
    static bool takeFirstShowing(const std::string& videoID);
};
