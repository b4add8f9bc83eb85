/*
 * Builds one row of the deck shop, showing its cover, title and a three-part detail text. Subtitle
 * style supplies the labels and image view, and layoutSubviews moves them to fixed frames sized
 * for the 150-point row height.
 */
#include "shop/screens/DeckTableViewCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shop/StoreItemDeck.h"

DeckTableViewCell::DeckTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, reuseIdentifier) {
    textLabel()->setAdjustsFontSizeToFitWidth(true);
    textLabel()->setTextColor(ui::Color::darkGrayColor());
    detailTextLabel()->setFont(ui::Font::system(12));
    detailTextLabel()->setNumberOfLines(0);
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

// A null deck is stored but returns early, so the labels and cover keep whatever they showed
// before.
void DeckTableViewCell::setDeck(std::shared_ptr<StoreItemDeck> deck) {
    deck_ = std::move(deck);
    if (!deck_) {
        return;
    }
    std::string artists;
    // Joins the artists with ", ". For example, {"A", "B"} gives "A, B", and an empty list gives
    // "Artist: " alone.
    for (const std::string& name : deck_->artists) {
        artists += (artists.empty() ? "" : ", ") + name;
    }
    textLabel()->setText(deck_->title);
    detailTextLabel()->setText("Artist: " + artists + "\nPrice: " + deck_->price + "\n" + deck_->description);
    services::ImageLoader::shared().setImageWithURL(imageView(), deck_->cover,
                                                    ui::Image::named("DefaultDeckCover.png"));
    setNeedsLayout();
}

void DeckTableViewCell::layoutSubviews() {
    // The base layout runs first and is then overridden by fixed frames. The detail frame starts
    // at y 35 and is 105 high, so it ends 10 points above the 150-point row's bottom.
    ui::TableViewCell::layoutSubviews();
    imageView()->setFrame({10, 10, 70, 119});
    const ui::Rect title{100, 10, 180, 20};
    textLabel()->setFrame(title);
    detailTextLabel()->setFrame({title.x(), title.y() + 25, title.width(), 150 - 45});
}
