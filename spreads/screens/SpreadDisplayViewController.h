#pragma once

#include "app/LandscapePermission.h"
#include "platform/ui/ViewController.h"
#include "spreads/SpreadLayout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SpreadTemplate;
class UserSpread;
namespace ui {
class BarButtonItem;
class Button;
class Label;
class Toolbar;
} // namespace ui

// What the screens that show one drawn spread share, the user's own spread screen and a client's
// spread at the reader's desk: the spread and its template, the orientations its layout allows
// (landscape switched on for the iPhone's container while shown), the question over the cards,
// and on iPhone the bars that can be hidden to leave the spread alone on screen, with small corner
// buttons that bring them back. The "Spreads" help guide is offered once on appearing and shown
// again on a shake. Main thread only.
class SpreadDisplayViewController : public ui::ViewController {
  public:
    // The drawn spread, set by the screen that shows this one.
    std::shared_ptr<UserSpread> userSpread;
    // The spread's template; made from the spread's type and deck when first needed, which may be
    // while the screen is only being asked about (its orientations).
    mutable std::shared_ptr<SpreadTemplate> spreadTemplate;
    // The navigation bar, the bottom tool bar and the question show.
    bool navBarDisplaying = false;
    std::shared_ptr<ui::Toolbar> bottomToolBar;
    std::shared_ptr<ui::Label> questionLabel;

    // The template's layout; none without a template or when its text is not a JSON object.
    std::optional<SpreadLayout> getSpreadLayoutDictionary() const;
    // The layout lists the orientation key ("Portrait", "Landscape") for this device.
    bool spreadSupportsView(const std::string& orientationKey) const;

    // Makes the template, puts its title in place of an empty question and adds the question label.
    void viewDidLoad() override;
    // iPhone: landscape where the layout has it, and the bars as `navBarDisplaying` says.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // iPad: either landscape. iPhone: portrait, and either landscape where the layout has one.
    unsigned supportedInterfaceOrientations() const override;
    void motionShakeEnded() override;

    void displayQuestion();
    void navigationBarRevealButton();
    void hideScreenViewControlBars();
    void revealScreenViewControlBars();

  protected:
    static bool isPad();
    // iPhone with its bars shown: the part of the view they leave the drawn spread, between the
    // question and the tool bar. None otherwise: the spread takes the layout's frames unchanged.
    std::optional<ui::Rect> spreadArea();
    // The bars were shown or hidden: the spread may lay itself out again.
    virtual void controlBarsChanged() {}
    // iPhone: the tool bar along the bottom edge, holding `items`.
    void addBottomToolBar(std::vector<std::shared_ptr<ui::BarButtonItem>> items);
    // iPhone: a small round button in a bottom corner (from its left edge at `x`), shown exactly while
    // the bars are hidden.
    std::shared_ptr<ui::Button> addCornerButton(const char* name, const char* title, double x,
                                                std::function<void()> action);
    void showSmallButtons(bool shown);

  private:
    std::vector<std::shared_ptr<ui::Button>> cornerButtons;
    LandscapePermission landscape;
};
