/*
 * Builds the iPad installed-decks pane: a heading, then a scroll view below it holding one cover
 * button per installed deck in a five-column grid. `decks` is sorted by genre and then deck id,
 * and each cover's tap closure captures its index into `decks`, so handleSingleTap posts the
 * matching deck. Each cover is paired with a non-interactive view laid over it that carries the
 * rounded border and the optional shadow.
 */
#include "decks/browser/InstalledDecksDetailViewController.h"

#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/PaneHeading.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace {

// Cover index i goes to column i % 5 and row i / 5. Index 7, for example, lands at x = 14 + 2 ×
// 137 = 288 and y = 25 + 1 × 236 = 261.
constexpr std::size_t coversPerRow = 5;
constexpr double firstX = 14;
constexpr double firstY = 25;
// The column step is a 123-wide cover plus a 14 gap; the row step is a 210-high cover plus 26.
constexpr double columnStep = 137;
constexpr double rowStep = 236;

} // namespace

void InstalledDecksDetailViewController::viewDidLoad() {
    setTitle("Installed Decks");
    // Its own bar carries the title, as the other panes of the deck browser do.
    const double top = ui::PaneHeading::add(*view(), title(), "Tap a deck to open its suites and cards.");
    ui::Rect below = view()->bounds();
    below.origin.y = top;
    below.size.height -= top;
    scrollableView = std::make_shared<ui::ScrollView>(below);
    scrollableView->setName("scrollableView");
    scrollableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view()->addSubview(scrollableView);
    decks = TarotDecks::getInstance().installed();
    // The stable sort keeps the order of installed() among decks with equal genre and id; std::tie
    // compares genre first, then id.
    std::ranges::stable_sort(decks, [](const auto& a, const auto& b) {
        return std::tie(a->genreID, a->deckID) < std::tie(b->genreID, b->deckID);
    });
    std::weak_ptr<InstalledDecksDetailViewController> weak =
        std::dynamic_pointer_cast<InstalledDecksDetailViewController>(shared_from_this());
    const bool shadow = UserDefaults::getTarotCardShadowEffect();
    for (std::size_t index = 0; index < decks.size(); ++index) {
        const ui::Rect frame{firstX + columnStep * static_cast<double>(index % coversPerRow),
                             firstY + rowStep * static_cast<double>(index / coversPerRow), coverWidth,
                             coverHeight};
        auto cover = std::make_shared<ui::Button>(frame);
        cover->setBackgroundImage(DeckBrowserScreens::pictureAt(
            decks[index]->picturePath(decks[index]->cover), "coverplaceholder.png"));
        cover->setName(decks[index]->name);
        cover->setTag(static_cast<int>(index));
        cover->layer().cornerRadius = 20;
        cover->setClipsToBounds(true);
        cover->addAction(ui::ControlEvent::TouchUpInside, [weak, index](ui::Control&) {
            if (auto pane = weak.lock()) {
                pane->handleSingleTap(index);
            }
        });
        scrollableView->addSubview(cover);
        // The border (and shadow) lie on a layer of their own over the clipped picture.
        auto border = std::make_shared<ui::View>(frame);
        border->setUserInteractionEnabled(false);
        border->layer().cornerRadius = 20;
        border->layer().borderWidth = 1;
        // The cover itself clips, so the shadow goes on the unclipped border view.
        if (shadow) {
            DeckBrowserScreens::castCardShadow(*border);
        }
        scrollableView->addSubview(border);
    }
    // Rows are counted as decks / 5 + 1, so 10 decks give 3 rows and a content height of 25 + 3 ×
    // 236 = 733; no decks still give one row.
    const double rows = static_cast<double>(decks.size() / coversPerRow + 1);
    scrollableView->setContentSize({703, firstY + rowStep * rows});
}

unsigned InstalledDecksDetailViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

void InstalledDecksDetailViewController::handleSingleTap(std::size_t index) const {
    // Indexes come from the capture at build time; the check guards against an index past the end
    // of `decks`.
    if (index < decks.size()) {
        foundation::NotificationCenter::defaultCenter().post("InstalledDeckDetailRequested", decks[index]);
    }
}
