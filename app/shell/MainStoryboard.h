#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "service/screens/MarketplaceStoryboard.h"

#include <memory>
#include <vector>

// Our storyboard, in code: the window's first screen per device and the segues between the first
// screens. On iPhone the boot screen leads by "bootSegue" to the home screen inside the
// navigation container that allows landscape for pushed screens; on iPad the home page sits in a
// navigation container of its own. The tarot, numerology and forecast entries lead to their
// sections (pushed on iPhone, presented as split views on iPad), the settings entry pushes the
// settings; the other entries push their sections' screens, stand-ins for now, which also stand for
// the sections' and the settings' links to later parts.
// Main thread only.
class MainStoryboard final {
  public:
    MainStoryboard() = delete;

    static constexpr char bootSegue[] = "bootSegue";
    static constexpr char tarotSegue[] = "toTarotMenu";
    static constexpr char numerologySegue[] = "toNumerology";
    static constexpr char forecastSegue[] = "toForecast";
    static constexpr char settingsSegue[] = "toSettings";

    static std::shared_ptr<ui::ViewController> instantiateInitialViewController();
    // iPhone: the home screen in its navigation container, where "bootSegue" leads.
    static std::shared_ptr<ui::ViewController> instantiateHomeContainer();

  private:
    static std::shared_ptr<ui::ViewController> instantiateiPadHome();
    // The settings with the screens their rows lead to; the account's readers draw their spreads
    // on the screens `marketplaceScreen` makes.
    static std::shared_ptr<ui::ViewController>
    instantiateSettings(const MarketplaceStoryboard::StandIn& marketplaceScreen);
    // Declares on `home` each entry's segue to its section and connects the entry's button to it.
    static void connectHomeEntries(ui::ViewController& home,
                                   const std::vector<std::shared_ptr<ui::Button>>& buttons);
};
