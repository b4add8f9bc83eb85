/*
 * Builds the iPad deck pane in code. viewDidLoad first creates every view, then lays the table
 * cloth, which returns the text colour used by the card-back and suite labels. It then fills the
 * cover, card back, title and suite slots, and those steps dereference `deck`, so `deck` must be
 * set before the view loads. The first suite with a nonzero `major` goes to the major button, and
 * the other suites fill up to four minor buttons in order. Taps reach the controller through weak
 * pointers, so buttons and gestures never keep it alive.
 */
#include "decks/browser/DeckDetailViewController.h"

#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"

#include <algorithm>

namespace {

// The pane's layout: cover, card back and major suite side by side, the minor suites below.
constexpr double pictureWidth = 140;
constexpr double pictureHeight = 240;
constexpr double labelHeight = 21;
// Horizontal pitch of the slots: a 140-wide picture plus a 24 gap, so slot 3 starts at x = 24 + 3
// × 164 = 516.
constexpr double column = 164;
constexpr double left = 24;
constexpr double topRow = 64;
constexpr double bottomRow = 360;

ui::Rect pictureFrame(double x, double y) {
    return {x, y, pictureWidth, pictureHeight};
}

std::shared_ptr<ui::Label> makeLabel(double x, double y, const std::string& name) {
    // The label sits 6 points below its picture, at y + 246.
    auto label = std::make_shared<ui::Label>(ui::Rect{x, y + pictureHeight + 6, pictureWidth, labelHeight});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setName(name);
    return label;
}

} // namespace

void DeckDetailViewController::viewDidLoad() {
    buildViews();
    const ui::Color textColour = TarotTableCloth::layTheTableCloth(*view(), *deck);
    showCardBack(textColour);
    deckCoverImage->setImage(
        DeckBrowserScreens::pictureAt(deck->picturePath(deck->cover), "coverplaceholder.png"));
    titleBar->setTitle(deck->name);
    showSuites(textColour);
}

unsigned DeckDetailViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

void DeckDetailViewController::buildViews() {
    auto& pane = *view();
    // A fixed 44-high bar; the flexible-width mask keeps it as wide as the pane.
    navigationBar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, pane.bounds().width(), 44});
    navigationBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    titleBar = std::make_shared<ui::NavigationItem>(std::string());
    navigationBar->showItems(titleBar, nullptr);
    pane.addSubview(navigationBar);

    deckCoverImage = std::make_shared<ui::ImageView>(pictureFrame(left, topRow));
    deckCoverImage->setName("deckCoverImage");
    deckCoverImage->layer().borderWidth = 1;
    if (UserDefaults::getTarotCardShadowEffect()) {
        DeckBrowserScreens::castCardShadow(*deckCoverImage);
    }
    pane.addSubview(deckCoverImage);
    cardBackImageView = std::make_shared<ui::ImageView>(pictureFrame(left + column, topRow));
    cardBackImageView->setName("cardBackImageView");
    pane.addSubview(cardBackImageView);
    cardBackLabel = makeLabel(left + column, topRow, "cardBackLabel");
    pane.addSubview(cardBackLabel);

    // shared_from_this needs the controller to be owned by a shared_ptr; the weak copy keeps the
    // button → closure → controller → button chain from forming a cycle.
    std::weak_ptr<DeckDetailViewController> weak =
        std::dynamic_pointer_cast<DeckDetailViewController>(shared_from_this());
    majorButton = std::make_shared<ui::Button>(pictureFrame(left + 2 * column, topRow));
    majorButton->setName("majorButton");
    majorButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) {
            self->majorSelected();
        }
    });
    majorLabel = makeLabel(left + 2 * column, topRow, "majorLabel");
    pane.addSubview(majorButton);
    pane.addSubview(majorLabel);
    // Each minor button's tag is its slot number, which minorSelected uses as the index into
    // `minors`; the bounds check there ignores taps on slots left without a suite.
    for (std::size_t slot = 0; slot < minorSlots; ++slot) {
        const double x = left + column * static_cast<double>(slot);
        auto button = std::make_shared<ui::Button>(pictureFrame(x, bottomRow));
        button->setName("minorButton" + std::to_string(slot));
        button->setTag(static_cast<int>(slot));
        button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& control) {
            if (auto self = weak.lock()) {
                self->minorSelected(static_cast<std::size_t>(control.tag()));
            }
        });
        minorButtons.push_back(button);
        minorLabels.push_back(makeLabel(x, bottomRow, "minorLabel" + std::to_string(slot)));
        pane.addSubview(button);
        pane.addSubview(minorLabels.back());
    }
}

void DeckDetailViewController::showCardBack(const ui::Color& textColour) {
    const auto& backs = deck->cardBacks;
    // The stored back is looked up under the deck's choices product id.
    const std::optional<std::string> stored = UserDefaults::getCardBack(deck->choicesProductID());
    if (stored) {
        const auto named = std::ranges::find(backs, *stored, &TarotCardBack::name);
        // A stored name that is not among the deck's backs leaves no back, so the bundled
        // verso.png is shown.
        back = named != backs.end() ? std::optional(*named) : std::nullopt;
    } else if (!backs.empty()) {
        back = backs.front();
    }
    auto picture = back ? DeckBrowserScreens::pictureAt(deck->picturePath(back->filename)) : nullptr;
    cardBackLabel->setTextColor(textColour);
    if (picture) {
        cardBackImageView->setImage(picture);
        // The label names the stored back only when there are at least two backs. With backs {A,
        // B} and nothing stored, A is shown and the label stays empty.
        cardBackLabel->setText(backs.size() >= 2 ? stored.value_or("") : "");
    } else {
        cardBackImageView->setImage(ui::Image::named("verso.png"));
        cardBackLabel->setText("");
    }
    DeckBrowserScreens::giveCardLook(*cardBackImageView, 8);
    // With fewer than two backs there is nothing to cycle through, so no tap gesture is added.
    if (backs.size() < 2) {
        return;
    }
    backsIndex = 0;
    cardBackImageView->setUserInteractionEnabled(true);
    std::weak_ptr<DeckDetailViewController> weak =
        std::dynamic_pointer_cast<DeckDetailViewController>(shared_from_this());
    cardBackImageView->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) {
                self->handleSingleTap();
            }
        }));
}

void DeckDetailViewController::handleSingleTap() {
    const auto& backs = deck->cardBacks;
    if (backs.empty()) {
        return;
    }
    // The index wraps before it is read, so it stays in range even after the last back; it is
    // advanced after each read.
    const auto next = [this, &backs] {
        if (backsIndex >= backs.size()) {
            backsIndex = 0;
        }
        return backs[backsIndex++];
    };
    TarotCardBack taken = next();
    // With backs {A, B, C} and A on view, the first tap reads A, skips it and shows B (index 2);
    // the next tap shows C, and the one after wraps to A.
    if (back && taken.name == back->name) {
        taken = next();
    }
    cardBackImageView->setImage(
        DeckBrowserScreens::pictureAt(deck->picturePath(taken.filename), "verso.png"));
    // Only the preview changes; nothing is written to the stored card-back choice.
    back = taken;
}

void DeckDetailViewController::showSuites(const ui::Color& textColour) {
    for (const TarotSuite& suite : deck->suites) {
        // Only the first major suite takes the major slot; a later major suite falls through to a
        // minor slot if one is free.
        if (suite.major != 0 && !major) {
            major = suite;
            fillSuiteSlot(*majorButton, *majorLabel, suite, textColour);
            // The major button is tagged with the suite id, unlike the minor buttons, which are
            // tagged with their slot; majorSelected does not read this tag.
            majorButton->setTag(static_cast<int>(suite.suiteID));
        } else if (minors.size() < minorSlots) {
            // A deck's database is outside input: suites beyond the four slots are not shown.
            fillSuiteSlot(*minorButtons[minors.size()], *minorLabels[minors.size()], suite, textColour);
            minors.push_back(suite);
        }
    }
}

void DeckDetailViewController::fillSuiteSlot(ui::Button& button, ui::Label& label, const TarotSuite& suite,
                                             const ui::Color& textColour) {
    label.setText(suite.name);
    label.setTextColor(textColour);
    // Card 1 of the suite is the slot's picture; when there is no such card, the empty path yields
    // no picture, so the placeholder is shown.
    const auto first = TarotCard::initFromSuite(deck, suite.suiteID, 1);
    button.setBackgroundImage(DeckBrowserScreens::pictureAt(
        first ? first->picturePath() : std::filesystem::path(), "cardplaceholder.png"));
    DeckBrowserScreens::giveCardLook(button, 8);
}

void DeckDetailViewController::majorSelected() const {
    if (major) {
        foundation::NotificationCenter::defaultCenter().post("SuiteDetailRequested", *major);
    }
}

void DeckDetailViewController::minorSelected(std::size_t tag) const {
    if (tag < minors.size()) {
        foundation::NotificationCenter::defaultCenter().post("SuiteDetailRequested", minors[tag]);
    }
}
