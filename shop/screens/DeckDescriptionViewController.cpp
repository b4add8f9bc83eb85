/*
 * Builds a deck's description page from its catalogue entry: bold headings with their values
 * stacked down the page, then a read-only text view filling the rest. When the catalogue lacks the
 * entry, a waiting overlay shows until the catalogue is fetched, and the page is built from the
 * refreshed entry. The overlay is hidden again when the page leaves.
 */
#include "shop/screens/DeckDescriptionViewController.h"

#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextView.h"
#include "shop/StoreInventory.h"

namespace {

// Headings keep their bold size; values may shrink their font to fit the frame's width.
void addLabel(ui::View& onto, ui::Rect frame, const std::string& text, bool heading) {
    auto label = std::make_shared<ui::Label>(frame, text);
    label->setFont(heading ? ui::Font::boldSystem(17) : ui::Font::system(17));
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setAdjustsFontSizeToFitWidth(!heading);
    onto.addSubview(label);
}

} // namespace

unsigned DeckDescriptionViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

void DeckDescriptionViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
    const auto entry = StoreInventory::getInstance().getDeckSKUWithID(deckID);
    if (entry) {
        descriptionViewBuilder(entry);
        return;
    }
    HUD = ui::ProgressOverlay::showWaitingOn(*view(), "Updating details", "Please wait...");
    // The callback holds only a weak reference, so a page closed before the catalogue arrives is
    // neither kept alive nor built.
    std::weak_ptr<DeckDescriptionViewController> weak =
        std::dynamic_pointer_cast<DeckDescriptionViewController>(shared_from_this());
    StoreInventory::getInstance([weak](const StoreInventory::DeckList&) {
        if (auto page = weak.lock()) {
            ui::ProgressOverlay::hideAndForget(page->HUD);
            // The entry is looked up again; if it is still absent, descriptionViewBuilder only
            // records the screen and adds no labels.
            page->descriptionViewBuilder(StoreInventory::getInstance().getDeckSKUWithID(page->deckID));
        }
    });
}

void DeckDescriptionViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    ui::ProgressOverlay::hideAndForget(HUD);
}

void DeckDescriptionViewController::descriptionViewBuilder(const std::shared_ptr<StoreItemDeck>& deck) {
    const std::string title = deck ? deck->title : std::string();
    foundation::Analytics::shared().screen("Tarot Deck Description: " + title);
    if (!deck) {
        return;
    }
    setTitle(deck->title);
    ui::View& page = *view();
    const bool pad = DeckBrowserScreens::isPad();
    // y is the top of the next row, and each artist or language row adds 30 points. For example,
    // on iPhone with two artists, Genre sits at 60 + 60 = 120, and with one language the text
    // starts at 120 + 30 + 20 = 170.
    double y = pad ? 30 : 60;
    // The headings reach to the values at x 88: "Artists:" in bold is wider than 60 points.
    constexpr double headingWidth = 68;
    addLabel(page, {20, y, headingWidth, 21}, deck->artists.size() < 2 ? "Artist:" : "Artists:", true);
    for (const std::string& artist : deck->artists) {
        addLabel(page, {88, y, 212, 21}, artist, false);
        y += 30;
    }
    // With no artists the heading still takes a row, so y moves down by the row the loop did not
    // add.
    if (deck->artists.empty()) {
        y += 30;
    }
    addLabel(page, {20, y, headingWidth, 21}, "Genre:", true);
    addLabel(page, {88, y, 212, 21}, deck->genre, false);
    y += 30;
    // A single language gets no rows at all.
    if (deck->languages.size() > 1) {
        addLabel(page, {20, y, 100, 21}, "Languages:", true);
        for (const std::string& language : deck->languages) {
            addLabel(page, {130, y, 170, 21}, language, false);
            y += 30;
        }
    }
    y += 20;
    // The text reaches down to 100 points above the bottom on iPad and 10 on iPhone; its height is
    // clamped at zero when the labels already pass that line.
    const double bottom = page.bounds().height() - (pad ? 100 : 10);
    auto text = std::make_shared<ui::TextView>(ui::Rect{20, y, 280, std::max(0.0, bottom - y)});
    text->setName("deckDescription");
    // The page may still be the whole screen's size here: the text follows it when it is fitted.
    text->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    text->setEditable(false);
    text->setFont(ui::Font::system(17));
    text->setText(deck->description);
    page.addSubview(text);
}
