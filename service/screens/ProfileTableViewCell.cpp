/*
 * A reader's row: the photo loads with the placeholder avatar in the meantime, and the
 * introduction's label is as tall as its height calculation gives.
 */
#include "service/screens/ProfileTableViewCell.h"

#include "platform/services/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "service/marketplace/TarotReader.h"

#include <algorithm>

ProfileTableViewCell::ProfileTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {
    textLabel()->setAdjustsFontSizeToFitWidth(true);
    textLabel()->setTextColor(ui::Color::darkGrayColor());
    detailTextLabel()->setFont(ui::Font::system(12));
    detailTextLabel()->setNumberOfLines(0);
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

std::shared_ptr<ui::Image> ProfileTableViewCell::readerAvatar() {
    return ui::Image::named("Reader-avatar.png");
}

void ProfileTableViewCell::setProfile(std::shared_ptr<TarotReader> reader) {
    profile = std::move(reader);
    // A null reader leaves the texts and photo of the earlier profile in place.
    if (!profile) {
        return;
    }
    textLabel()->setText(profile->name);
    detailTextLabel()->setText(profile->intro);
    services::ImageLoader::shared().setImageWithURL(imageView(), profile->picture, readerAvatar());
    setNeedsLayout();
}

double ProfileTableViewCell::heightForCellWithProfile(const TarotReader& reader) {
    // 45 covers the name and margins. An intro measuring 40 gives 85, and an empty one gives 45,
    // raised to 70.
    double height = 45;
    if (!reader.intro.empty()) {
        height += ui::Font::system(14).sizeOfText(reader.intro, 200).height;
    }
    return std::max(height, 70.0);
}

void ProfileTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    imageView()->setFrame({10, 10, 50, 63});
    textLabel()->setFrame({70, 10, 220, 20});
    // Uses the same calculation as the row height, so the label is at least 25 tall whenever a
    // profile is set.
    const double introHeight = profile ? heightForCellWithProfile(*profile) - 45 : 0;
    detailTextLabel()->setFrame({70, 35, 220, introHeight});
}
