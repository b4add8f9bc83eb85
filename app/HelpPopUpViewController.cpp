/*
 * Presents a one-time help sheet for a page. The page's guide is a dictionary of strings read from
 * a bundled property list, shown as a title and body over a two-colour gradient, with a dismiss
 * bar at the bottom. Whether a page's sheet was seen is a boolean in the standard preferences,
 * under a key built from a fixed prefix and the page name. presentPageHelper checks that flag and
 * waits until the target screen is on a window and not mid-transition. It marks the page seen only
 * once the sheet is actually presented. loadView builds the views, and viewWillLayoutSubviews
 * sizes the bottom bar.
 */
#include "app/HelpPopUpViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Button.h"
#include "platform/ui/GradientView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace {

constexpr char helperDisplayedPrefix[] = "kMorvaneHelperDisplayed";

using ui::isPad;

const ui::Color defaultTopColor = ui::Color::hsb(0.084, 141 / 256.0, 213 / 256.0);
const ui::Color defaultBottomColor = ui::Color::hsb(0.1008, 232 / 256.0, 145 / 256.0);

} // namespace

// The default sheet has an empty guide, so it shows no title or body text.
HelpPopUpViewController::HelpPopUpViewController() : HelpPopUpViewController(UserGuide{}) {}

HelpPopUpViewController::HelpPopUpViewController(UserGuide userGuide)
    : userGuide(std::move(userGuide)), topColor(defaultTopColor), bottomColor(defaultBottomColor) {
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
}

unsigned HelpPopUpViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

// The key is the prefix, a dash and the page name; resetAllPageHelperScreenPrompts finds these
// keys by the prefix alone.
std::string HelpPopUpViewController::keyForPage(const HelpPageName& page) {
    return std::string(helperDisplayedPrefix) + "-" + page;
}

HelpPopUpViewController::UserGuide HelpPopUpViewController::loadUserGuide(const HelpPageName& page) {
    const auto file = foundation::Bundle::main().pathForResource(page, "plist");
    // A missing or unreadable list falls back to an empty guide rather than failing.
    auto guide = file ? foundation::PropertyList::readDictionaryOfStrings(*file) : std::nullopt;
    return guide.value_or(UserGuide{});
}

void HelpPopUpViewController::presentPageHelper(const HelpPageName& page, bool requested,
                                                ui::ViewController& onView) {
    // A requested sheet shows even when it was seen before; an automatic one shows only once.
    if (!requested && pageHelperHasBeenSeen(page)) {
        return;
    }
    // A screen not on view yet cannot show the guide; it stays unseen for the next try.
    if (!onView.isViewLoaded() || !onView.view()->window()) {
        return;
    }
    // A presentation on its way (the screen's own, or one over it) ends on the main queue: try again
    // once it has.
    if (onView.view()->window()->isTransitioning()) {
        // Holds the screen weakly, so a screen gone before the queue runs drops the retry. A
        // screen still transitioning then queues another retry.
        foundation::DispatchQueue::main([page, requested, weak = onView.weak_from_this()] {
            if (const auto screen = weak.lock()) {
                presentPageHelper(page, requested, *screen);
            }
        });
        return;
    }
    auto helper = std::make_shared<HelpPopUpViewController>(loadUserGuide(page));
    onView.presentViewController(helper, false);
    // Marked seen only when the presentation took, so a refused sheet is tried again next time.
    if (helper->presentingViewController()) {
        setPageHelperHasBeenSeen(page);
    }
}

bool HelpPopUpViewController::pageHelperHasBeenSeen(const HelpPageName& page) {
    return foundation::Preferences::standard().boolForKey(keyForPage(page));
}

void HelpPopUpViewController::setPageHelperHasBeenSeen(const HelpPageName& page) {
    auto& defaults = foundation::Preferences::standard();
    defaults.setBool(keyForPage(page), true);
    defaults.synchronize();
}

void HelpPopUpViewController::resetAllPageHelperScreenPrompts() {
    auto& defaults = foundation::Preferences::standard();
    for (const auto& key : defaults.allKeys()) {
        // Clears every key that contains the prefix anywhere, setting it to false rather than
        // removing it.
        if (key.find(helperDisplayedPrefix) != std::string::npos) {
            defaults.setBool(key, false);
        }
    }
}

void HelpPopUpViewController::setBackgroundGradientTopColor(const ui::Color& color) {
    topColor = color;
    // The setters may run before the view exists. applyGradient does nothing then, and loadView
    // later applies the stored colours.
    applyGradient();
}

void HelpPopUpViewController::setBackgroundGradientBottomColor(const ui::Color& color) {
    bottomColor = color;
    applyGradient();
}

void HelpPopUpViewController::setDismissButtonTitle(std::string title) {
    dismissTitle = std::move(title);
    if (dismissButton) {
        dismissButton->setTitle(dismissTitle);
    }
}

void HelpPopUpViewController::applyGradient() {
    if (backgroundView) {
        backgroundView->setColors({topColor, bottomColor});
    }
}

std::string HelpPopUpViewController::guideText(const std::string& key) const {
    const auto found = userGuide.find(key);
    return found == userGuide.end() ? std::string() : found->second;
}

std::string HelpPopUpViewController::bodyText() const {
    // A guide's Body entry serves every device; without one, the iPad or iPhone entry is chosen by
    // device.
    if (userGuide.contains("Body")) {
        return guideText("Body");
    }
    return guideText(isPad() ? "iPad" : "iPhone");
}

void HelpPopUpViewController::loadView() {
    ui::ViewController::loadView();
    const auto root = view();
    const ui::Rect bounds = root->bounds();
    const bool pad = isPad();

    backgroundView = std::make_shared<ui::GradientView>(bounds);
    backgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Stops at 0 and 1 put the top colour at the top edge and the bottom colour at the bottom
    // edge.
    backgroundView->setLocations({0.0, 1.0});
    applyGradient();
    root->addSubview(backgroundView);

    contentView = std::make_shared<ui::View>(bounds);
    contentView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(contentView);

    buttonBackground = std::make_shared<ui::Toolbar>();
    root->addSubview(buttonBackground);
    dismissButton = ui::Button::make(ui::ButtonType::System);
    dismissButton->setName("dismissButton");
    dismissButton->setTitle(dismissTitle);
    dismissButton->addAction(ui::ControlEvent::TouchUpInside,
                             [this](ui::Control&) { dismissViewController(true); });
    buttonBackground->addSubview(dismissButton);

    // A title on several lines wraps rather than shrinks, so it pushes the body down.
    titleLabel = std::make_shared<ui::Label>(pad ? ui::Rect{20, 20, 500, 45}
                                                 : ui::Rect{10, 10, bounds.width() - 20, 45});
    titleLabel->setName("guideTitle");
    titleLabel->setFont(ui::Font("HelveticaNeue-Light", 36));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setTextColor(fontColor);
    titleLabel->setText(guideText("Title"));
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setMinimumScaleFactor(1.0);
    titleLabel->setNumberOfLines(0);
    // A scale factor of 1 keeps the font from shrinking. The label is sized to fit its text, then
    // keeps its preset origin and width and takes only the fitted height.
    const ui::Rect titleFrame = titleLabel->frame();
    titleLabel->sizeToFit();
    const double titleHeight = titleLabel->frame().height();
    titleLabel->setFrame({titleFrame.x(), titleFrame.y(), titleFrame.width(), titleHeight});
    contentView->addSubview(titleLabel);

    // The body starts below the title. With a 45-point title on an iPhone, it begins at 65 and is
    // the view height minus 125 tall, which leaves room for the 50-point bar. On an iPad its
    // height is worked out from a fixed 620.
    bodyView = std::make_shared<ui::TextView>(
        pad ? ui::Rect{20, titleHeight + 40, 500, 620 - (titleHeight + 142)}
            : ui::Rect{10, titleHeight + 20, bounds.width() - 20, bounds.height() - (titleHeight + 80)});
    bodyView->setName("guideBody");
    bodyView->setEditable(false);
    bodyView->setBackgroundColor(ui::Color::clearColor());
    bodyView->setTextColor(fontColor);
    bodyView->setFont(ui::Font("HelveticaNeue-Light", pad ? 24 : 20));
    bodyView->setText(bodyText());
    contentView->addSubview(bodyView);
}

void HelpPopUpViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Guide for: " + guideText("Title"));
}

void HelpPopUpViewController::viewWillLayoutSubviews() {
    const bool pad = isPad();
    const double barHeight = pad ? 82 : 50;
    const ui::Rect bounds = view()->bounds();
    // The bar and its full-width button are laid out on every layout pass, so they follow size
    // changes. The bar is 82 points tall on an iPad and 50 elsewhere.
    buttonBackground->setFrame({0, bounds.height() - barHeight, bounds.width(), barHeight});
    dismissButton->setFrame({0, 0, bounds.width(), barHeight});
    dismissButton->setFont(pad ? ui::Font("HelveticaNeue-Light", 29) : ui::Font("HelveticaNeue", 18));
}
