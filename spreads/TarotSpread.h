#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// The stored record of one saved spread: the fields of its JSON file and where that file lies.
// A plain record made and changed by the saved-spread store (TarotSpreads) on the main thread;
// a drawn spread (UserSpread) keeps the record it was saved as.
class TarotSpread final {
  public:
    static constexpr char sampleFileName[] = "sample.spread";

    std::uint32_t webid = 0; // the spread's id on the service, 0 until it has one
    std::optional<std::string> reference;
    std::uint32_t deck = 0;
    std::uint32_t type = 0; // template id
    std::uint32_t size = 0; // number of card positions
    std::string cards;      // "5,-17,80": ids in position order, reversed cards negative
    bool reversals = false;
    std::uint32_t category = 0;
    std::string question;
    std::string notes;
    foundation::Date created;
    foundation::Date lastEdit;
    std::optional<std::string> readings;   // reading ids on the service, joined by ","
    std::optional<std::string> numerology; // the spread numerology list joined by ","
    std::string timescale;                 // "yyyy-MM-dd" start day of a forecast spread
    // The full path of a local file, the bare document name in iCloud, or the sample's name.
    std::string filename;
    // The JSON object last written or read; keys the app does not know are kept and written back.
    foundation::Json& dictionary();
    const foundation::Json& dictionary() const;
    // Keeps the text the fields were read from in place of its object, which is made from it on
    // first use: a load of thousands of spreads needs only their fields.
    void keepRecordText(std::string text);

    bool isSample() const { return filename == sampleFileName; }

  private:
    void makeRecord() const;

    mutable std::string recordText;
    mutable foundation::Json record;
};
