/*
 * Builds the numerology and forecast screens in code and wires each segue identifier to a factory
 * that makes its destination. The home builders make a section's first screen, and on iPad they
 * wrap it with splitHome in a split view whose detail pane starts on a welcome guide page. The
 * other builders register segues on a fresh screen and return it. addTextSegue decides by device
 * whether a text screen is pushed or replaces the detail pane inside its own navigation
 * controller. The device is checked when a builder runs, so the segue kinds are settled once per
 * screen.
 */
#include "numerology/NumerologyStoryboard.h"

#include "numerology/DateDetailNumerologyViewController.h"
#include "numerology/EssenceNumerologyViewController.h"
#include "numerology/EssenceSettingsViewController.h"
#include "numerology/ForecastViewController.h"
#include "numerology/LifeCycleNumerologyViewController.h"
#include "numerology/NameNumerologyViewController.h"
#include "numerology/NumerologyDescriptionViewController.h"
#include "numerology/NumerologyGuideViewController.h"
#include "numerology/NumerologyMainMenuViewController.h"
#include "numerology/SpreadNumerologyViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"

namespace {

// The device test every builder here branches on, taken from NumerologyTableViewController.
bool isPad() {
    return NumerologyTableViewController::isPad();
}

// A guide screen set to one named guide, used as the detail pane's first page.
std::shared_ptr<ui::ViewController> guidePage(const std::string& guide) {
    auto page = std::make_shared<NumerologyGuideViewController>();
    page->guide = guide;
    return page;
}

} // namespace

std::shared_ptr<ui::ViewController>
NumerologyStoryboard::splitHome(const std::shared_ptr<ui::ViewController>& master,
                                const std::string& welcomeGuide) {
    // Each pane gets its own navigation controller, so pushes from the master stay in the left
    // pane and the detail pane has its own bar.
    auto split = std::make_shared<ui::SplitViewController>(
        std::make_shared<ui::NavigationController>(master),
        std::make_shared<ui::NavigationController>(guidePage(welcomeGuide)));
    // The button lives on a screen inside the split view, so it holds the split view only weakly
    // to keep from keeping it alive; a tap after the split view is gone does nothing.
    std::weak_ptr<ui::ViewController> weakSplit = split;
    master->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Home", ui::BarButtonItemStyle::Plain, [weakSplit](ui::BarButtonItem&) {
            if (auto home = weakSplit.lock()) {
                home->dismissViewController(true);
            }
        }));
    return split;
}

void NumerologyStoryboard::addTextSegue(ui::ViewController& screen, const std::string& identifier,
                                        std::function<std::shared_ptr<ui::ViewController>()> text) {
    // On iPhone the factory is registered as given, and its screen is pushed.
    if (!isPad()) {
        screen.addSegue(identifier, ui::SegueKind::Push, std::move(text));
        return;
    }
    // On iPad each segue gets a new navigation controller around a new text screen, which replaces
    // the detail pane. The lambda copies `text`, so the factory still works after this call
    // returns.
    screen.addSegue(identifier, ui::SegueKind::ReplaceDetail,
                    [text] { return std::make_shared<ui::NavigationController>(text()); });
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNumerologyHome() {
    auto menu = instantiateNumerologyMenu();
    // The welcome guide fills the detail pane until a row replaces it.
    return isPad() ? splitHome(menu, "NumerologyWelcome") : menu;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNumerologyMenu() {
    auto menu = std::make_shared<NumerologyMainMenuViewController>();
    // The menu's three sections are plain pushes on every device, so on iPad they stay in the
    // master pane.
    menu->addSegue(NumerologyMainMenuViewController::lifeCyclesSegue, ui::SegueKind::Push,
                   &NumerologyStoryboard::instantiateLifeCycleNumerology);
    menu->addSegue(NumerologyMainMenuViewController::nameSegue, ui::SegueKind::Push,
                   &NumerologyStoryboard::instantiateNameNumerology);
    menu->addSegue(NumerologyMainMenuViewController::essenceSegue, ui::SegueKind::Push,
                   &NumerologyStoryboard::instantiateEssenceNumerology);
    return menu;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNameNumerology() {
    auto screen = std::make_shared<NameNumerologyViewController>();
    addTextSegue(*screen, NameNumerologyViewController::descriptionSegue,
                 &NumerologyStoryboard::instantiateNumerologyDescription);
    return screen;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateLifeCycleNumerology() {
    auto screen = std::make_shared<LifeCycleNumerologyViewController>();
    addTextSegue(*screen, LifeCycleNumerologyViewController::descriptionSegue,
                 &NumerologyStoryboard::instantiateNumerologyDescription);
    return screen;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateEssenceNumerology() {
    auto screen = std::make_shared<EssenceNumerologyViewController>();
    // The essence row and the letter rows both open the description screen; which text it shows
    // comes from the sender prepared by the essence screen.
    for (const char* identifier :
         {EssenceNumerologyViewController::essenceSegue, EssenceNumerologyViewController::letterSegue}) {
        addTextSegue(*screen, identifier, &NumerologyStoryboard::instantiateNumerologyDescription);
    }
    addTextSegue(*screen, EssenceNumerologyViewController::guideSegue,
                 &NumerologyStoryboard::instantiateNumerologyGuide);
    return screen;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateEssenceSettings() {
    return std::make_shared<EssenceSettingsViewController>();
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNumerologyDescription() {
    return std::make_shared<NumerologyDescriptionViewController>();
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateNumerologyGuide() {
    return std::make_shared<NumerologyGuideViewController>();
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateDateDetailNumerology() {
    return std::make_shared<DateDetailNumerologyViewController>();
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateForecastHome(const StandIn& standIn) {
    auto forecast = instantiateForecast(standIn);
    return isPad() ? splitHome(forecast, "ForecastWelcome") : forecast;
}

std::shared_ptr<ui::ViewController> NumerologyStoryboard::instantiateForecast(const StandIn& standIn) {
    auto forecast = std::make_shared<ForecastViewController>();
    // titled turns a title into a factory that calls standIn with it. The title is copied into the
    // inner lambda, so each factory keeps its own title.
    const auto titled = [standIn](std::string title) { return [standIn, title] { return standIn(title); }; };
    addTextSegue(*forecast, ForecastViewController::numerologyDetailSegue,
                 &NumerologyStoryboard::instantiateDateDetailNumerology);
    // The card viewer goes through addTextSegue, so on iPad it fills the detail pane; the drawing
    // and trends screens are always pushed.
    addTextSegue(*forecast, ForecastViewController::cardSegue, titled("Tarot Card"));
    forecast->addSegue(ForecastViewController::drawingSegue, ui::SegueKind::Push, titled("Forecast Spread"));
    forecast->addSegue(ForecastViewController::currentTrendsSegue, ui::SegueKind::Push,
                       titled("Lunar Cycle Trends"));
    forecast->addSegue(ForecastViewController::allTimeTrendsSegue, ui::SegueKind::Push,
                       titled("All Time Trends"));
    if (isPad()) {
        // On iPad only, a segue that puts the welcome guide back into the detail pane;
        // ForecastViewController performs it on each appearance when the segue exists.
        forecast->addSegue(ForecastViewController::defaultDetailSegue, ui::SegueKind::ReplaceDetail, [] {
            return std::make_shared<ui::NavigationController>(guidePage("ForecastWelcome"));
        });
    }
    return forecast;
}

std::shared_ptr<ui::ViewController>
NumerologyStoryboard::instantiateSpreadNumerology(const Destinations& drawingRoad) {
    auto setUp = std::make_shared<SpreadNumerologyViewController>();
    // Only identifiers present in drawingRoad become segues. The template preview replaces the
    // detail pane, and every other identifier pushes; this choice is the same on every device.
    for (const auto& [identifier, destination] : drawingRoad) {
        const bool preview = identifier == SpreadNumerologyViewController::templatePreviewSegue;
        setUp->addSegue(identifier, preview ? ui::SegueKind::ReplaceDetail : ui::SegueKind::Push,
                        destination);
    }
    return setUp;
}
