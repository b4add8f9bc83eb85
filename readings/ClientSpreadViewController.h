#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ClientAssignment;
class SpreadTemplate;
class TarotCard;
class UserSpread;
namespace ui {
class BarButtonItem;
class Button;
class Label;
} // namespace ui

// One spread a client drew for a reading, laid out for the reader as its template prescribes on
// the deck's table cloth, with position names and a forecast spread's numerology buttons. A card
// opens the card viewer, a number its text; on iPhone the compose button opens the reader's editor.
// Made once and moved on rotation. Main thread only.
class ClientSpreadViewController final : public ui::ViewController {
  public:
    static constexpr char toClientCardDetailView[] = "toClientCardDetailView";
    static constexpr char toClientNumerologyDetailView[] = "toClientNumerologyDetailView";

    std::shared_ptr<UserSpread> userSpread;
    // The reading, for the compose button; iPhone only.
    std::shared_ptr<ClientAssignment> assignment;
    std::shared_ptr<SpreadTemplate> spreadTemplate;
    std::shared_ptr<TarotCard> viewCard;
    std::vector<std::shared_ptr<ui::Button>> cardButtons;
    std::vector<std::shared_ptr<ui::Label>> cardLabels;
    std::vector<std::shared_ptr<ui::Button>> numerologyButtons;
    std::shared_ptr<ui::BarButtonItem> composeButton;
    std::shared_ptr<ui::Label> questionLabel;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    void displaySpread(ui::InterfaceOrientation orientation);
    bool spreadSupportsView(const std::string& orientationKey) const;
    void cardSelected(std::size_t position);
    void numerologySelected(std::size_t position);
    void composeReading();
};
