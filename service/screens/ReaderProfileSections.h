#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StaticTable.h"

#include <memory>

class TarotReader;

// The part of a reader's profile that the reader profile and the spread reader profile show alike:
// a header with the photograph and flag, and a section of the reader's facts. The outlets are
// those of the screen that holds this. Main thread only.
class ReaderProfileSections final {
  public:
    std::shared_ptr<ui::ImageView> readersPicture;
    std::shared_ptr<ui::ImageView> nationalityFlag;
    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Label> experienceLabel;
    std::shared_ptr<ui::Label> attributesLabel;
    std::shared_ptr<ui::Label> specialitiesLabel;
    std::shared_ptr<ui::Label> languagesLabel;
    std::shared_ptr<ui::Label> responseTimeLabel;
    std::shared_ptr<ui::Label> memberSinceLabel;

    // The header view with the photograph and flag, loaded through the image cache.
    std::shared_ptr<ui::View> makeHeader(const TarotReader& reader, double width);
    // The facts section ("Available" or "Unavailable" for the status).
    ui::StaticTableSection makeFacts(const TarotReader& reader);
    // "April 2012" in the device's time zone; "" when unknown.
    static std::string memberSinceText(const TarotReader& reader);
};
