#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/ViewController.h"
#include "spreads/SpreadLayout.h"
#include "spreads/SpreadLayoutRenderer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SpreadTemplate;
class UserSpread;
namespace ui {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
} // namespace ui

// The spread screen: lays a drawn spread out on the deck's table cloth as its template's layout
// asks for this device and orientation, with position labels and, on forecast spreads, numerology
// buttons. What it draws is kept and reused when it draws again (appearing again, turning,
// labels switched on); labels and buttons switched off are hidden, never removed. Everything drawn
// lies beneath the screen's own controls. Shared; main thread only.
class SpreadViewController : public ui::ViewController {
  public:
    // The drawn spread, set by the screen that shows this one.
    std::shared_ptr<UserSpread> userSpread;
    // The spread's template; made from the spread's type and deck when first needed, which may be
    // while the screen is only being asked about (its orientations).
    mutable std::shared_ptr<SpreadTemplate> spreadTemplate;

    // What has been drawn, index = position; card views and numerology buttons carry their index
    // as their tag, which is how a tap finds its position.
    std::vector<std::shared_ptr<ui::ImageView>> cardImageViews;
    std::vector<std::shared_ptr<ui::Label>> cardLabels;
    std::vector<std::shared_ptr<ui::Button>> numerologyButtons;
    std::shared_ptr<ui::ImageView> backgroundImageView;

    // The template's layout; none without a template or when its text is not a JSON object.
    std::optional<SpreadLayout> getSpreadLayoutDictionary() const;
    // The layout lists the orientation key ("Portrait", "Landscape") for this device.
    bool spreadSupportsView(const std::string& orientationKey) const;
    // Draws the spread for the interface orientation, or redraws it for another one. A phone
    // whose layout does not list the orientation draws the portrait entries.
    void displaySpread(ui::InterfaceOrientation orientation);

    void viewWillAppear(bool animated) override;
    // iPad: either landscape. iPhone: portrait, and either landscape where the layout has one.
    unsigned supportedInterfaceOrientations() const override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;

  protected:
    // A card view was tapped; the recogniser's view carries the position as its tag.
    virtual void cardSelected(ui::GestureRecognizer& /*sender*/) {}
    // A numerology button was touched; its tag is the position.
    virtual void numerologySelected(ui::Control& /*sender*/) {}

  private:
    // What one drawing reads from the layout and the preferences.
    struct Pass {
        SpreadLayout::Block cards;
        SpreadLayout::Block labels;
        std::vector<std::string> names;
        std::optional<SpreadLayout::Block> numerology;
        ui::Color textColour;
        bool labelsDrawn = false;
        bool shadow = false;
        bool reuse = false;
    };

    // Reads the layout's blocks and the preferences for one drawing; sets the title and lays the cloth.
    Pass prepareDrawing(const SpreadLayout& layout, const std::string& device, const std::string& key,
                        bool reuse);
    std::string orientationKey(const SpreadLayout& layout, const std::string& device,
                               ui::InterfaceOrientation orientation) const;
    void placeCard(const Pass& pass, std::size_t position, SpreadLayoutRenderer::ZStack& stack);
    std::shared_ptr<ui::ImageView> makeCard(const Pass& pass, std::size_t position);
    void placeLabel(const Pass& pass, std::size_t position);
    void placeNumerologyButton(const Pass& pass, std::size_t position);
    std::shared_ptr<ui::Button> makeNumerologyButton(const Pass& pass, const ui::Rect& frame,
                                                     std::string title);
    // A position the layout has no place for: whatever an earlier drawing put there is hidden.
    void hidePosition(std::size_t position);
};
