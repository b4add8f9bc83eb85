#pragma once

#include "spreads/screens/SpreadDisplayViewController.h"

#include <memory>
#include <string>
#include <vector>

class ClientAssignment;
class TarotCard;
namespace ui {
class BarButtonItem;
class Button;
class Label;
} // namespace ui

// One spread a client drew for a reading, laid out for the reader as its template prescribes on
// the deck's table cloth, with position names and a forecast spread's numerology buttons. A card
// opens the card viewer, a number its text; on iPhone the compose button opens the reader's editor,
// and the bars can be hidden to see the spread alone, the info button bringing them back. Made once
// and moved on rotation. Main thread only.
class ClientSpreadViewController final : public SpreadDisplayViewController {
  public:
    static constexpr char toClientCardDetailView[] = "toClientCardDetailView";
    static constexpr char toClientNumerologyDetailView[] = "toClientNumerologyDetailView";

    // The reading, for the compose button; iPhone only.
    std::shared_ptr<ClientAssignment> assignment;
    std::shared_ptr<TarotCard> viewCard;
    std::vector<std::shared_ptr<ui::Button>> cardButtons;
    std::vector<std::shared_ptr<ui::Label>> cardLabels;
    std::vector<std::shared_ptr<ui::Button>> numerologyButtons;
    std::shared_ptr<ui::BarButtonItem> composeButton;
    // Shown while the bars are hidden; brings them back.
    std::shared_ptr<ui::Button> lightInfoButton;

    ClientSpreadViewController() { navBarDisplaying = true; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    void displaySpread(ui::InterfaceOrientation orientation);
    void cardSelected(std::size_t position);
    void numerologySelected(std::size_t position);
    void composeReading();
};
