#pragma once

#include "decks/TarotCardBack.h"
#include "decks/TarotSuite.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class TarotDeck;
namespace ui {
class Button;
class ImageView;
class Label;
class NavigationBar;
class NavigationItem;
} // namespace ui

// iPad detail pane beside a deck's page: the deck over its table cloth with its cover, its card
// back (a tap previews the deck's other backs without choosing one) and a button per suite with
// the suite's first card, which asks the master pane for that suite ("SuiteDetailRequested").
// Built once per showing; main thread only.
class DeckDetailViewController : public ui::ViewController {
  public:
    static constexpr std::size_t minorSlots = 4;

    void setDeck(std::shared_ptr<TarotDeck> shown) { deck = std::move(shown); }

    std::shared_ptr<TarotDeck> deck;
    std::optional<TarotSuite> major;
    std::vector<TarotSuite> minors;
    std::optional<TarotCardBack> back;
    std::size_t backsIndex = 0;
    std::shared_ptr<ui::Button> majorButton;
    std::shared_ptr<ui::Label> majorLabel;
    std::vector<std::shared_ptr<ui::Button>> minorButtons;
    std::vector<std::shared_ptr<ui::Label>> minorLabels;
    std::shared_ptr<ui::NavigationBar> navigationBar;
    std::shared_ptr<ui::NavigationItem> titleBar;
    std::shared_ptr<ui::ImageView> cardBackImageView;
    std::shared_ptr<ui::Label> cardBackLabel;
    std::shared_ptr<ui::ImageView> deckCoverImage;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void majorSelected() const;
    void minorSelected(std::size_t tag) const;
    // The card back preview: the deck's next back, skipping the one on view.
    void handleSingleTap();

  private:
    void buildViews();
    void showCardBack(const ui::Color& textColour);
    void showSuites(const ui::Color& textColour);
    void fillSuiteSlot(ui::Button& button, ui::Label& label, const TarotSuite& suite,
                       const ui::Color& textColour);
};
