#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/GradientView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>

// The name of a screen's help page: the base name of its guide resource ("<page>.plist" in the
// bundle) and the suffix of its shown-once flag.
using HelpPageName = std::string;

// The help guide of a screen: a pop-up with the guide's title and text over a gradient and an "OK"
// bar, shown by itself the first time the screen appears and again on request. Owns the page
// names' shown-once flags in the standard preferences and the loading of the guide resources; the
// screens only call presentPageHelper. Built in code at creation. Main thread only.
class HelpPopUpViewController : public ui::ViewController {
  public:
    // "Title", "Body", and "iPad" / "iPhone" texts used when there is no "Body".
    using UserGuide = std::map<std::string, std::string>;

    HelpPopUpViewController();
    explicit HelpPopUpViewController(UserGuide userGuide);

    // Presents the page's guide modally on `onView` when requested or not yet seen, and marks it
    // seen once it shows; a screen not on view (or already presenting) leaves it unseen. A missing
    // or unreadable guide resource gives an empty guide.
    static void presentPageHelper(const HelpPageName& page, bool requested, ui::ViewController& onView);
    static bool pageHelperHasBeenSeen(const HelpPageName& page);
    static void setPageHelperHasBeenSeen(const HelpPageName& page);
    // Every stored flag back to "not seen"; the keys stay.
    static void resetAllPageHelperScreenPrompts();
    // "kMorvaneHelperDisplayed-<page>".
    static std::string keyForPage(const HelpPageName& page);
    static UserGuide loadUserGuide(const HelpPageName& page);

    const UserGuide userGuide;
    const ui::Color fontColor = ui::Color::whiteColor();
    const ui::Color& backgroundGradientTopColor() const { return topColor; }
    void setBackgroundGradientTopColor(const ui::Color& color);
    const ui::Color& backgroundGradientBottomColor() const { return bottomColor; }
    void setBackgroundGradientBottomColor(const ui::Color& color);
    const std::string& dismissButtonTitle() const { return dismissTitle; }
    void setDismissButtonTitle(std::string title);

    std::shared_ptr<ui::GradientView> backgroundView;
    std::shared_ptr<ui::View> contentView;
    std::shared_ptr<ui::Toolbar> buttonBackground;
    std::shared_ptr<ui::Button> dismissButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TextView> bodyView;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    bool prefersStatusBarHidden() const override { return true; }
    // Its frames are fixed when it is built, so it keeps to the app's fixed orientations (portrait
    // on iPhone, landscape on iPad) instead of turning under them.
    unsigned supportedInterfaceOrientations() const override;

  private:
    void applyGradient();
    std::string bodyText() const;
    std::string guideText(const std::string& key) const;

    ui::Color topColor;
    ui::Color bottomColor;
    std::string dismissTitle = "OK";
};
