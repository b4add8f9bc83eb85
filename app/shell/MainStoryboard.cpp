#include "app/shell/MainStoryboard.h"

#include "app/DailyReminderTimeViewController.h"
#include "app/GuideInHTMLViewController.h"
#include "app/iPhoneNavControllerViewController.h"
#include "app/shell/AppSharingViewController.h"
#include "app/shell/ContactMeViewController.h"
#include "app/shell/HomeMenu.h"
#include "app/shell/HomePageViewController.h"
#include "app/shell/HomeSectionViewController.h"
#include "app/shell/SupportPageViewController.h"
#include "app/shell/UserSettingsViewController.h"
#include "app/shell/iPhoneBootViewController.h"
#include "app/shell/iPhoneHomeScreenViewController.h"
#include "decks/browser/DeckBrowserStoryboard.h"
#include "numerology/screens/NumerologyStoryboard.h"
#include "platform/ui/Screen.h"
#include "readings/screens/DeskStoryboard.h"
#include "readings/screens/ReadingNewSpread.h"
#include "readings/screens/ReadingsStoryboard.h"
#include "readings/screens/UserTarotReadingsViewController.h"
#include "service/ServiceRequest.h"
#include "service/screens/AccountStoryboard.h"
#include "service/screens/MarketplaceStoryboard.h"
#include "service/screens/UserAccountDefaultScreenViewController.h"
#include "shop/editor/DeckEditorStoryboard.h"
#include "shop/screens/ShopStoryboard.h"
#include "spreads/screens/TarotStoryboard.h"

std::shared_ptr<ui::ViewController> MainStoryboard::instantiateInitialViewController() {
    // Pads skip the boot screen and open directly on the home page.
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad) {
        return instantiateiPadHome();
    }
    auto boot = std::make_shared<iPhoneBootViewController>();
    // On phones, the home container is built only when the boot screen performs its modal segue.
    boot->addSegue(bootSegue, ui::SegueKind::Modal, &MainStoryboard::instantiateHomeContainer);
    return boot;
}

std::shared_ptr<ui::ViewController> MainStoryboard::instantiateHomeContainer() {
    auto home = std::make_shared<iPhoneHomeScreenViewController>();
    // Loading the view first makes the entry buttons exist before they are connected.
    home->view();
    connectHomeEntries(*home, home->entryButtons());
    return std::make_shared<iPhoneNavControllerViewController>(home);
}

std::shared_ptr<ui::ViewController> MainStoryboard::instantiateiPadHome() {
    auto home = std::make_shared<HomePageViewController>();
    home->view();
    connectHomeEntries(*home, home->entryButtons);
    return std::make_shared<ui::NavigationController>(home);
}

void MainStoryboard::connectHomeEntries(ui::ViewController& home,
                                        const std::vector<std::shared_ptr<ui::Button>>& buttons) {
    const auto& entries = HomeMenu::entries();
    // A title without a matching screen becomes a generic section screen showing that title.
    const auto standIn = [](const std::string& title) -> std::shared_ptr<ui::ViewController> {
        if (title == "Deck Shop") {
            return ShopStoryboard::instantiateDeckShop(&MarketplaceStoryboard::instantiateVideo);
        }
        if (title == "Deck Web Site") {
            return ShopStoryboard::instantiateDeckWebPage();
        }
        if (title == "Description") {
            return ShopStoryboard::instantiateDeckDescription();
        }
        return std::make_shared<HomeSectionViewController>(title);
    };
    // Entries and buttons are paired by index up to the shorter list; extra ones on either side
    // stay unconnected.
    for (std::size_t i = 0; i < entries.size() && i < buttons.size(); ++i) {
        // The caption is captured by value, so each factory keeps its own title after the loop.
        const std::string caption = entries[i].caption;
        home.addSegue(entries[i].segue, ui::SegueKind::Push, [caption, standIn] { return standIn(caption); });
        home.connectSegue(*buttons[i], entries[i].segue);
    }
    // The tarot, numerology and forecast sections: pushed on iPhone, presented as split views on iPad.
    const auto kind = ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad ? ui::SegueKind::Modal
                                                                                : ui::SegueKind::Push;
    // The deck editor's screens: the Decks home's "Create & Edit Decks" row and the card viewer's guide
    // editor; other later screens stand in.
    const auto decksScreen = [standIn](const std::string& title) -> std::shared_ptr<ui::ViewController> {
        if (title == "My Decks") {
            return DeckEditorStoryboard::instantiateDeckCreatorHome();
        }
        if (title == "Card Guide") {
            return DeckEditorStoryboard::instantiateCardGuideEditor();
        }
        return standIn(title);
    };
    // A reader's spreads and the new spread a reading's reader asks for start drawing on the tarot
    // section's own screens, made once it exists; on iPad its spread screen shows beside the readers.
    const auto drawing = std::make_shared<std::weak_ptr<TarotStoryboard>>();
    const auto marketplaceScreen =
        [standIn, drawing](const std::string& title) -> std::shared_ptr<ui::ViewController> {
        const auto storyboard = drawing->lock();
        if (storyboard && title == "Spread Question") {
            return storyboard->instantiateQuestion();
        }
        if (storyboard && title == "Draw Spread") {
            return storyboard->instantiateDrawingStep();
        }
        if (storyboard && title == "Forecast Set-up") {
            return storyboard->instantiateForecastSetUp();
        }
        if (storyboard && title == "Spread View") {
            return storyboard->instantiateSpreadView();
        }
        return standIn(title);
    };
    // The tarot menu's screens of the other sections: the readings, the marketplace's readers and
    // packages, a drawn spread's readers, the reader's desk, and the decks' screens.
    const auto tarotScreen =
        [decksScreen, marketplaceScreen](const std::string& title) -> std::shared_ptr<ui::ViewController> {
        // Titles are matched exactly; any difference in spelling drops through to the next
        // factory.
        if (title == "My Readings") {
            return ReadingsStoryboard::instantiateReadingsList();
        }
        if (title == "Readers") {
            return MarketplaceStoryboard::instantiateReadersList(marketplaceScreen);
        }
        if (title == "Specialized Readings") {
            return MarketplaceStoryboard::instantiatePackagesList(marketplaceScreen);
        }
        if (title == "Tarot Readers") {
            return MarketplaceStoryboard::instantiateSpreadReaders(marketplaceScreen);
        }
        if (title == "Reader") {
            return MarketplaceStoryboard::instantiateSpreadReaderProfile();
        }
        if (title == "Spread Readings") {
            return MarketplaceStoryboard::instantiateSpreadReadings(marketplaceScreen);
        }
        if (title == "My Clients") {
            return DeskStoryboard::instantiateClientsList();
        }
        return decksScreen(title);
    };
    // The second factory makes the decks home and passes decksScreen on to it.
    auto tarot = std::make_shared<TarotStoryboard>(
        tarotScreen, [decksScreen] { return DeckBrowserStoryboard::instantiateDecksHome(decksScreen); });
    *drawing = tarot;
    // Every reading's conversation and pop-up, wherever opened, draws there too.
    ReadingNewSpread::setCardPicker([drawing, standIn]() -> std::shared_ptr<ui::ViewController> {
        if (const auto storyboard = drawing->lock()) {
            return storyboard->instantiateDrawingOnItsOwn();
        }
        return standIn("Draw Spread");
    });
    // These segue lambdas hold tarot strongly, while drawing refers to it only weakly.
    home.addSegue(tarotSegue, kind, [tarot] { return tarot->instantiateTarotHome(); });
    home.addSegue(numerologySegue, kind, &NumerologyStoryboard::instantiateNumerologyHome);
    tarot->setNumerologyScenes(NumerologyStoryboard::numerologyScenes());
    home.addSegue(forecastSegue, kind,
                  [tarot, standIn] { return NumerologyStoryboard::instantiateForecastHome(tarot, standIn); });
    // Settings is always pushed, unlike the three sections above.
    home.addSegue(settingsSegue, ui::SegueKind::Push,
                  [marketplaceScreen] { return instantiateSettings(marketplaceScreen); });
}

std::shared_ptr<ui::ViewController>
MainStoryboard::instantiateSettings(const MarketplaceStoryboard::StandIn& marketplaceScreen) {
    // Each segue name comes from UserSettingsViewController's constants.
    auto settings = std::make_shared<UserSettingsViewController>();
    settings->addSegue(UserSettingsViewController::toUserAccount, ui::SegueKind::Push, [marketplaceScreen] {
        return AccountStoryboard::instantiateAccountHome(marketplaceScreen);
    });
    // Acknowledgements and the FAQ share one factory, and each push makes a new,
    // default-constructed guide screen.
    for (const char* guide :
         {UserSettingsViewController::toAcknowledgements, UserSettingsViewController::toTipsTricksFAQ}) {
        settings->addSegue(guide, ui::SegueKind::Push,
                           [] { return std::make_shared<GuideInHTMLViewController>(); });
    }
    settings->addSegue(UserSettingsViewController::toAppSharing, ui::SegueKind::Push,
                       [] { return std::make_shared<AppSharingViewController>(); });
    settings->addSegue(UserSettingsViewController::toSupportPage, ui::SegueKind::Push, [] {
        // The support page is given the service's endpoint over HTTPS.
        return std::make_shared<SupportPageViewController>(
            ServiceRequest::endpointURL(ServiceTransport::Https));
    });
    settings->addSegue(UserSettingsViewController::toContactMe, ui::SegueKind::Push,
                       [] { return std::make_shared<ContactMeViewController>(); });
    settings->addSegue(UserSettingsViewController::toEssenceStart, ui::SegueKind::Push,
                       &NumerologyStoryboard::instantiateEssenceSettings);
    // The reminder screen gets its title here rather than setting it itself.
    settings->addSegue(UserSettingsViewController::toDailyReminderTime, ui::SegueKind::Push, [] {
        auto reminder = std::make_shared<DailyReminderTimeViewController>();
        reminder->setTitle("Reminder Time");
        return reminder;
    });
    return settings;
}
