/*
 * Builds the two parts of a reader's profile that both profile screens show: a header view with
 * the photograph and flag, and a static table section of the reader's facts. Each builder stores
 * the views and labels it creates in this object's outlet fields, so the holding screen can later
 * rewrite a value, such as the status text, without rebuilding its table. The two builders are
 * independent, and calling one again replaces the outlets it sets.
 */
#include "service/screens/ReaderProfileSections.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/services/ImageLoader.h"
#include "service/marketplace/TarotReader.h"
#include "service/screens/ProfileTableViewCell.h"

namespace {

// A fact under its small caption, so that long texts have the row's whole width.
std::shared_ptr<ui::TableViewCell> factCell(const std::string& caption, const std::string& value,
                                            std::shared_ptr<ui::Label>& outlet) {
    // The Subtitle style puts the caption in textLabel and the value in detailTextLabel. The
    // detail label goes back through `outlet`, so the screen can update that row after the table
    // is built. Every fact row shares the reuse identifier "Fact".
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Fact");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(caption);
    cell->textLabel()->setFont(ui::Font::system(12));
    cell->textLabel()->setTextColor(ui::Color::grayColor());
    outlet = cell->detailTextLabel();
    outlet->setText(value);
    outlet->setFont(ui::Font::system(15));
    outlet->setTextColor(ui::Color::blackColor());
    // Long values shrink to fit the row's width instead of being cut off.
    outlet->setAdjustsFontSizeToFitWidth(true);
    return cell;
}

} // namespace

std::string ReaderProfileSections::memberSinceText(const TarotReader& reader) {
    // A missing date gives "" rather than a formatted placeholder. "MMMM yyyy" gives the full
    // month name and the four-digit year.
    return reader.member_since ? foundation::DateFormatter("MMMM yyyy").stringFromDate(*reader.member_since)
                               : "";
}

std::shared_ptr<ui::View> ReaderProfileSections::makeHeader(const TarotReader& reader, double width) {
    // The 146-point height fits the picture: it starts at y 10 and is 126 high, so it ends at 136
    // and leaves a 10-point bottom margin.
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 146});
    // The 100-wide picture is centred: with width 320, x = 160 - 50 = 110, so it spans 110 to 210.
    readersPicture = std::make_shared<ui::ImageView>(ui::Rect{width / 2 - 50, 10, 100, 126});
    readersPicture->setName("readersPicture");
    readersPicture->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Flexible side margins keep the picture centred when the header's width changes.
    readersPicture->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                        ui::AutoresizingFlexibleRightMargin);
    // The reader avatar is the placeholder shown until the picture arrives.
    services::ImageLoader::shared().setImageWithURL(readersPicture, reader.picture,
                                                    ProfileTableViewCell::readerAvatar());
    header->addSubview(readersPicture);
    // The flag sits 10 points right of the picture's edge (width/2 + 60 against width/2 + 50). Its
    // bottom lines up with the picture's: 106 + 30 = 136.
    nationalityFlag = std::make_shared<ui::ImageView>(ui::Rect{width / 2 + 60, 106, 40, 30});
    nationalityFlag->setName("nationalityFlag");
    nationalityFlag->setContentMode(ui::ContentMode::ScaleAspectFit);
    nationalityFlag->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                         ui::AutoresizingFlexibleRightMargin);
    // With no flag address the flag view stays empty. It is still added to the header, so the
    // outlet is set either way.
    if (!reader.flag.empty()) {
        services::ImageLoader::shared().setImageWithURL(nationalityFlag, reader.flag, nullptr);
    }
    header->addSubview(nationalityFlag);
    return header;
}

ui::StaticTableSection ReaderProfileSections::makeFacts(const TarotReader& reader) {
    ui::StaticTableSection facts{"Profile", {}, {}};
    // Only status 3 reads "Available"; every other value reads "Unavailable".
    facts.rows.push_back(factCell("Status", reader.status == 3 ? "Available" : "Unavailable", statusLabel));
    facts.rows.push_back(
        factCell("Experience", std::to_string(reader.experience) + " + years", experienceLabel));
    facts.rows.push_back(factCell("Attributes", reader.attributes, attributesLabel));
    facts.rows.push_back(factCell("Specialities", reader.specialities, specialitiesLabel));
    facts.rows.push_back(factCell("Languages", reader.languages, languagesLabel));
    facts.rows.push_back(factCell("Response Time", reader.response_time, responseTimeLabel));
    // The order of these push_back calls is the order of the rows on screen.
    facts.rows.push_back(factCell("Member Since", memberSinceText(reader), memberSinceLabel));
    return facts;
}
