#include "service/screens/MarketplaceStoryboard.h"

#include "app/GuideInHTMLViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "readings/ReadingsStoryboard.h"
#include "readings/TarotReadingViewController.h"
#include "readings/TarotReadingWebViewController.h"
#include "service/screens/ClientTestimonialsViewController.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/PackageViewController.h"
#include "service/screens/PackagesViewController.h"
#include "service/screens/ReaderIntroTestimonialsViewController.h"
#include "service/screens/SortPackagesViewController.h"
#include "service/screens/SpreadReaderProfileViewController.h"
#include "service/screens/SpreadWithReadingsViewController.h"
#include "service/screens/TarotReaderDecksViewController.h"
#include "service/screens/TarotReaderIntroViewController.h"
#include "service/screens/TarotReaderProfileViewController.h"
#include "service/screens/TarotReaderSpreadsViewController.h"
#include "service/screens/TarotReadersMainViewController.h"
#include "service/screens/TarotSpreadReadersViewController.h"
#include "service/screens/UserAccountCreationViewController.h"
#include "service/screens/YouTubeVideoViewController.h"
#include "shop/screens/ShopStoryboard.h"

namespace {

constexpr ui::SegueKind push = ui::SegueKind::Push;
constexpr ui::SegueKind detail = ui::SegueKind::ReplaceDetail;

ui::ViewController::DestinationFactory titled(const MarketplaceStoryboard::StandIn& standIn,
                                              std::string title) {
    return [standIn, title] { return standIn(title); };
}

// The tarot welcome guide, the readers list's detail pane on iPad.
std::shared_ptr<ui::ViewController> readersGuide() {
    auto guide = std::make_shared<GuideInHTMLViewController>();
    guide->setGuideTitle("Tarot");
    guide->setGuideFile("TarotHome");
    return std::make_shared<ui::NavigationController>(guide);
}

std::shared_ptr<ui::ViewController> registration() {
    return std::make_shared<UserAccountCreationViewController>();
}

} // namespace

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateReadersList(const StandIn& standIn) {
    auto list = std::make_shared<TarotReadersMainViewController>();
    list->addSegue(TarotReadersMainViewController::toReadersProfileView, push,
                   [standIn] { return instantiateReaderProfile(standIn); });
    list->addSegue(TarotReadersMainViewController::TarotReadersDefaultDetail, detail, &readersGuide);
    return list;
}

std::shared_ptr<ui::ViewController>
MarketplaceStoryboard::instantiateReadersHome(const StandIn& standIn, const std::string& closeTitle) {
    auto list = instantiateReadersList(standIn);
    if (!MarketplaceScreens::isPad()) {
        return list;
    }
    return ui::SplitViewController::presented(list, readersGuide(), closeTitle);
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateReaderProfile(const StandIn& standIn) {
    using Profile = TarotReaderProfileViewController;
    auto profile = std::make_shared<Profile>();
    profile->addSegue(Profile::toReaderIntroView, push,
                      [] { return std::make_shared<TarotReaderIntroViewController>(); });
    profile->addSegue(Profile::toClientTestimonials, push,
                      [] { return std::make_shared<ClientTestimonialsViewController>(); });
    profile->addSegue(Profile::toIntroWithTestimonials, detail, [] {
        return std::make_shared<ui::NavigationController>(
            std::make_shared<ReaderIntroTestimonialsViewController>());
    });
    profile->addSegue(Profile::toReadersSpreadsView, push, [standIn] {
        using Spreads = TarotReaderSpreadsViewController;
        auto spreads = std::make_shared<Spreads>();
        spreads->addSegue(Spreads::toReaderSpreadQuestion, push, titled(standIn, "Spread Question"));
        spreads->addSegue(Spreads::toReaderSpreadNumerology, push, titled(standIn, "Forecast Set-up"));
        spreads->addSegue(Spreads::noQuestionReaderSpread, push, titled(standIn, "Draw Spread"));
        return spreads;
    });
    profile->addSegue(Profile::toReadersDecksView, push, [] {
        auto decks = std::make_shared<TarotReaderDecksViewController>();
        decks->addSegue(TarotReaderDecksViewController::fromReaderToDeckStoreItem, push,
                        [] { return ShopStoryboard::instantiateDeckPage(&instantiateVideo); });
        return decks;
    });
    profile->addSegue(Profile::toReadersPackages, push,
                      [standIn] { return instantiatePackagesList(standIn); });
    return profile;
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiatePackagesList(const StandIn& standIn) {
    auto list = std::make_shared<PackagesViewController>();
    list->addSegue(PackagesViewController::topackageview, push,
                   [standIn] { return instantiatePackage(standIn); });
    list->addSegue(PackagesViewController::toSortPackages, push,
                   [] { return std::make_shared<SortPackagesViewController>(); });
    return list;
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiatePackage(const StandIn& standIn) {
    auto package = std::make_shared<PackageViewController>();
    package->addSegue(PackageViewController::toAccountCreationFromPackage, push, &registration);
    package->addSegue(PackageViewController::toPackageReaderView, push,
                      [standIn] { return instantiateReaderProfile(standIn); });
    package->addSegue(PackageViewController::toReadingWebView, push,
                      [] { return std::make_shared<TarotReadingWebViewController>(); });
    return package;
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateSpreadReaders(const StandIn& standIn) {
    auto readers = std::make_shared<TarotSpreadReadersViewController>();
    readers->addSegue(TarotSpreadReadersViewController::toSpreadReaderProfileView, push,
                      &instantiateSpreadReaderProfile);
    readers->addSegue(TarotSpreadReadersViewController::toiPadSpreadView, detail,
                      titled(standIn, "Spread View"));
    return readers;
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateSpreadReaderProfile() {
    using Profile = SpreadReaderProfileViewController;
    auto profile = std::make_shared<Profile>();
    profile->addSegue(Profile::toAccountCreationFromSpread, push, &registration);
    profile->addSegue(Profile::toSpreadReaderIntro, push,
                      [] { return std::make_shared<TarotReaderIntroViewController>(); });
    profile->addSegue(Profile::toClientTestimonials, push,
                      [] { return std::make_shared<ClientTestimonialsViewController>(); });
    profile->addSegue(Profile::toIntroWithTestimonials, detail, [] {
        return std::make_shared<ui::NavigationController>(
            std::make_shared<ReaderIntroTestimonialsViewController>());
    });
    return profile;
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateSpreadReadings(const StandIn& standIn) {
    auto readings = std::make_shared<SpreadWithReadingsViewController>();
    readings->addSegue(SpreadWithReadingsViewController::toReadingView, push,
                       [] { return ReadingsStoryboard::instantiateReadingConversation(); });
    readings->addSegue(SpreadWithReadingsViewController::toMoreReadersView, push,
                       [standIn] { return instantiateSpreadReaders(standIn); });
    return readings;
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateVideo() {
    return std::make_shared<YouTubeVideoViewController>();
}
