/*
 * Fills and lays out one row of the readings list from a shared reading. The title is the package
 * name, or else the reader's name, or else a fixed label. The detail line is the reworded status,
 * coloured by whether the store flags an unseen response. The image is the reader's photo when one
 * can be fetched, over a placeholder loaded once per cell. The row height is estimated from the
 * question's summary with the same detail font, so the two stay in step.
 */
#include "readings/screens/ReadingTableViewCell.h"

#include "platform/services/ImageLoader.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "readings/ReadingPictureURL.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"

#include <algorithm>

namespace {

constexpr double detailFontSize = 12;

// The byte length of the first `count` characters of UTF-8 text.
std::size_t prefixLength(const std::string& text, std::size_t count) {
    // Only bytes that do not match the UTF-8 continuation pattern 10xxxxxx count as characters.
    // For example, with "héllo" and a count of 2, the byte index of the third character is 3, so
    // the prefix is "hé". Text with no more than `count` characters gives its full size.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count) {
            return i;
        }
    }
    return text.size();
}

} // namespace

ReadingTableViewCell::ReadingTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, reuseIdentifier),
      placeholder(ui::Image::named("Reader-avatar.png")) {
    textLabel()->setAdjustsFontSizeToFitWidth(true);
    textLabel()->setTextColor(ui::Color::darkGrayColor());
    detailTextLabel()->setFont(ui::Font::system(detailFontSize));
    detailTextLabel()->setNumberOfLines(0);
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

// The table clears a cell's accessory when it hands the cell out again; every reading row opens.
void ReadingTableViewCell::prepareForReuse() {
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

std::string ReadingTableViewCell::summaryText(const std::string& text, std::size_t maxChars) {
    const std::size_t length = prefixLength(text, maxChars);
    // Because the length equals the size when nothing is cut, short text comes back unchanged and
    // without the "...".
    return length == text.size() ? text : text.substr(0, length) + "...";
}

double ReadingTableViewCell::heightForCellWithReading(const TarotReading& reading) {
    // The height is measured on the same 160-character summary a row would show, with the detail
    // font at a width of 200.
    const std::string summary = summaryText(reading.question, 160);
    const double height =
        summary.empty() ? 0 : ui::Font::system(detailFontSize).sizeOfText(summary, 200).height;
    // An empty question gives a height of 0, which becomes the floor of 70. A summary measuring 30
    // gives 95.
    return std::max(height + 65, 70.0);
}

void ReadingTableViewCell::setReading(std::shared_ptr<TarotReading> shown) {
    reading = std::move(shown);
    if (!reading->package.empty()) {
        textLabel()->setText(reading->package);
    } else {
        textLabel()->setText(reading->readerName.empty() ? "Retired Reader" : reading->readerName);
    }
    detailTextLabel()->setText(TarotReading::reWordReadingStatus(reading->status));
    detailTextLabel()->setTextColor(TarotReadings::getInstance().readingHasNewResponse(reading->webid)
                                        ? ui::Color::redColor()
                                        : ui::Color::blackColor());
    // A reading without a reader name always gets the placeholder, even when a photo URL is
    // present.
    if (!reading->readerName.empty() && ReadingPictureURL::isFetchable(reading->readerPhoto)) {
        services::ImageLoader::shared().setImageWithURL(imageView(), reading->readerPhoto, placeholder);
    } else {
        imageView()->setImage(placeholder);
    }
    // setNeedsLayout is called so that layoutSubviews sets the fixed frames again after the
    // labels' texts change.
    setNeedsLayout();
}

void ReadingTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    imageView()->setFrame({10, 10, 50, 63});
    imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView()->setClipsToBounds(true);
    textLabel()->setFrame({70, 10, 220, 20});
    // The detail label takes whatever height the row has left below its top of 35, clamped at zero
    // for rows shorter than 45.
    detailTextLabel()->setFrame({70, 35, 220, std::max(0.0, bounds().height() - 45)});
}
