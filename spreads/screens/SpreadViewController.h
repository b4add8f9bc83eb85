#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Color.h"
#include "platform/ui/Orientation.h"
#include "spreads/SpreadLayout.h"
#include "spreads/screens/SpreadDisplayViewController.h"
#include "spreads/screens/SpreadLayoutRenderer.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SpreadDeletion;
class TarotCard;
namespace ui {
class AlertView;
class BarButtonItem;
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
// lies beneath the screen's own controls: on iPhone the bars (Save, Share, Delete, the notes and
// the readers), the question, and two small buttons while the bars are hidden. A card tap opens the
// card viewer (on iPad through the spread master). Shared; main thread only.
class SpreadViewController : public SpreadDisplayViewController, public UserSpreadReceiver {
  public:
    static constexpr const char* shareNotification = "SpreadShareRequested";
    static constexpr const char* numerologyNotification = "DayNumerologyRequested";

    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    // Opened from a saved-spread list: no Save button, and leaving returns to the list.
    bool returnToSavedList = false;
    // Drawn for an online reading: leaving returns to the screen the drawing started from.
    std::weak_ptr<ui::ViewController> returnScreen;
    std::shared_ptr<ui::BarButtonItem> saveButton;
    std::shared_ptr<ui::BarButtonItem> trashButton;
    std::shared_ptr<ui::BarButtonItem> shareButton;
    std::shared_ptr<ui::BarButtonItem> barSpacingRight;
    std::shared_ptr<ui::BarButtonItem> barSpacingLeft;
    std::shared_ptr<ui::BarButtonItem> readingsButton;
    std::shared_ptr<ui::BarButtonItem> notesButton;
    std::shared_ptr<ui::Button> navControlButton;
    std::shared_ptr<ui::Button> labellingOnOffButton;
    std::shared_ptr<ui::Label> copyrightLabel;
    std::shared_ptr<TarotCard> viewCard;

    // What has been drawn, index = position; card views and numerology buttons carry their index
    // as their tag, which is how a tap finds its position.
    std::vector<std::shared_ptr<ui::ImageView>> cardImageViews;
    std::vector<std::shared_ptr<ui::Label>> cardLabels;
    std::vector<std::shared_ptr<ui::Button>> numerologyButtons;
    std::shared_ptr<ui::ImageView> backgroundImageView;
    // Where the layout put the background in the first drawing, before any fitting to the bars.
    ui::Rect backgroundLayoutFrame;

    // Draws the spread for the interface orientation, or redraws it for another one. A phone
    // whose layout does not list the orientation draws the portrait entries.
    void displaySpread(ui::InterfaceOrientation orientation);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return !navBarDisplaying; }

    void labellingOnOffAction();
    // Shares the spread as a picture of the screen (the credit line on, the controls off).
    void shareButtonSelected();
    void trashSpreadButton();
    void saveButtonSelected();
    void returnToTopLevelNavScreen();
    void tarotReadersButton();

  protected:
    void controlBarsChanged() override { displaySpread(interfaceOrientation()); }
    // A card view was tapped; the recogniser's view carries the position as its tag.
    virtual void cardSelected(ui::GestureRecognizer& sender);
    // A numerology button was touched; its tag is the position.
    virtual void numerologySelected(ui::Control& sender);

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
        // How the layout's frames were scaled and moved to fit the space the bars leave.
        double scale = 1;
        ui::Point offset;
    };

    // Reads the layout's blocks and the preferences for one drawing; sets the title and lays the cloth.
    Pass prepareDrawing(const SpreadLayout& layout, const std::string& device, const std::string& key,
                        bool reuse);
    void fitToSpreadArea(Pass& pass);
    void placeBackground(const SpreadLayout& layout, const std::string& device, const std::string& key,
                         const Pass& pass);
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

    void buildControls();
    static std::string copyrightText();
    template <typename Handler> std::function<void()> weakCall(Handler handler);
    void dropSpread();

    foundation::ObserverToken shareObserver;
    std::shared_ptr<SpreadDeletion> deletion;
};
