#include "service/screens/MarketplaceStoryboard.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/PaneHeading.h"
#include "platform/ui/SplitViewController.h"
#include "readings/screens/ReadingsStoryboard.h"
#include "readings/screens/TarotReadingViewController.h"
#include "readings/screens/TarotReadingWebViewController.h"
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

#include <initializer_list>
#include <string>

namespace {

// Push puts the destination on the navigation stack; ReplaceDetail swaps the split view's detail
// pane.
constexpr ui::SegueKind push = ui::SegueKind::Push;
constexpr ui::SegueKind detail = ui::SegueKind::ReplaceDetail;

// One row of a scene's segue table.
struct SegueRow {
    std::string identifier;
    ui::SegueKind kind;
    ui::ViewController::DestinationFactory destination;
};

// Adds the rows in order and returns the same scene, so a built scene can take more rows, as the
// two profiles do.
template <class Scene>
std::shared_ptr<Scene> withSegues(std::shared_ptr<Scene> scene, std::initializer_list<SegueRow> rows) {
    for (const auto& row : rows) {
        scene->addSegue(row.identifier, row.kind, row.destination);
    }
    return scene;
}

// Each firing of the segue makes a new, default-constructed screen.
template <class Scene> ui::ViewController::DestinationFactory fresh() {
    return [] { return std::make_shared<Scene>(); };
}

ui::ViewController::DestinationFactory titled(const MarketplaceStoryboard::StandIn& standIn,
                                              std::string title) {
    return [standIn, title] { return standIn(title); };
}

// The readers list's detail pane on iPad, until a reader is chosen.
std::shared_ptr<ui::ViewController> readersGuide() {
    return ui::PaneHeading::hintPane("Readers", "Tap a reader to see their profile and introduction, what "
                                                "their clients say, the spreads they read and their decks.");
}

// What both kinds of reader profile lead to: the reader's introduction (by the profile's own
// segue `introSegue`), the clients' testimonials, and on iPad the two together in the detail pane.
template <class Profile> std::shared_ptr<Profile> readerProfile(const char* introSegue) {
    // Each profile type names its own intro segue, while both share the testimonials segue names
    // through `Profile`; the combined page is wrapped in a navigation controller for the detail
    // pane.
    return withSegues(std::make_shared<Profile>(),
                      {{introSegue, push, fresh<TarotReaderIntroViewController>()},
                       {Profile::toClientTestimonials, push, fresh<ClientTestimonialsViewController>()},
                       {Profile::toIntroWithTestimonials, detail, [] {
                            return std::make_shared<ui::NavigationController>(
                                std::make_shared<ReaderIntroTestimonialsViewController>());
                        }}});
}

// A reader's spreads start on the drawing screens the app's factory makes.
std::shared_ptr<ui::ViewController> readerSpreads(const MarketplaceStoryboard::StandIn& standIn) {
    using Spreads = TarotReaderSpreadsViewController;
    return withSegues(std::make_shared<Spreads>(),
                      {{Spreads::toReaderSpreadQuestion, push, titled(standIn, "Spread Question")},
                       {Spreads::toReaderSpreadNumerology, push, titled(standIn, "Forecast Set-up")},
                       {Spreads::noQuestionReaderSpread, push, titled(standIn, "Draw Spread")}});
}

// A reader's decks open the deck shop's page.
std::shared_ptr<ui::ViewController> readerDecks() {
    using Decks = TarotReaderDecksViewController;
    return withSegues(std::make_shared<Decks>(), {{Decks::fromReaderToDeckStoreItem, push, [] {
                                                       return ShopStoryboard::instantiateDeckPage(
                                                           &MarketplaceStoryboard::instantiateVideo);
                                                   }}});
}

} // namespace

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateReadersList(const StandIn& standIn) {
    using List = TarotReadersMainViewController;
    return withSegues(std::make_shared<List>(), {{List::toReadersProfileView, push,
                                                  [standIn] { return instantiateReaderProfile(standIn); }},
                                                 {List::TarotReadersDefaultDetail, detail, &readersGuide}});
}

std::shared_ptr<ui::ViewController>
MarketplaceStoryboard::instantiateReadersHome(const StandIn& standIn, const std::string& closeTitle) {
    auto list = instantiateReadersList(standIn);
    // On iPhone the list stands alone; on iPad it goes into a split view with the guide as its
    // first detail and `closeTitle` on its close button.
    if (!MarketplaceScreens::isPad()) {
        return list;
    }
    return ui::SplitViewController::presented(list, readersGuide(), closeTitle);
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateReaderProfile(const StandIn& standIn) {
    using Profile = TarotReaderProfileViewController;
    // Adds spreads, decks and packages to the shared profile segues; packages lead back here
    // through instantiatePackage, one screen per firing.
    return withSegues(
        readerProfile<Profile>(Profile::toReaderIntroView),
        {{Profile::toReadersSpreadsView, push, [standIn] { return readerSpreads(standIn); }},
         {Profile::toReadersDecksView, push, &readerDecks},
         {Profile::toReadersPackages, push, [standIn] { return instantiatePackagesList(standIn); }}});
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiatePackagesList(const StandIn& standIn) {
    using List = PackagesViewController;
    return withSegues(std::make_shared<List>(),
                      {{List::topackageview, push, [standIn] { return instantiatePackage(standIn); }},
                       {List::toSortPackages, push, fresh<SortPackagesViewController>()}});
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiatePackage(const StandIn& standIn) {
    using Package = PackageViewController;
    return withSegues(
        std::make_shared<Package>(),
        {{Package::toAccountCreationFromPackage, push, fresh<UserAccountCreationViewController>()},
         {Package::toPackageReaderView, push, [standIn] { return instantiateReaderProfile(standIn); }},
         {Package::toReadingWebView, push, fresh<TarotReadingWebViewController>()}});
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateSpreadReaders(const StandIn& standIn) {
    using Readers = TarotSpreadReadersViewController;
    return withSegues(std::make_shared<Readers>(),
                      {{Readers::toSpreadReaderProfileView, push, &instantiateSpreadReaderProfile},
                       {Readers::toiPadSpreadView, detail, titled(standIn, "Spread View")}});
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateSpreadReaderProfile() {
    using Profile = SpreadReaderProfileViewController;
    // Adds account creation to the shared profile segues, the only extra segue of this profile.
    return withSegues(
        readerProfile<Profile>(Profile::toSpreadReaderIntro),
        {{Profile::toAccountCreationFromSpread, push, fresh<UserAccountCreationViewController>()}});
}

std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateSpreadReadings(const StandIn& standIn) {
    using Readings = SpreadWithReadingsViewController;
    return withSegues(
        std::make_shared<Readings>(),
        {{Readings::toReadingView, push, [] { return ReadingsStoryboard::instantiateReadingConversation(); }},
         {Readings::toMoreReadersView, push, [standIn] { return instantiateSpreadReaders(standIn); }}});
}

// Passed as a function pointer to the deck page, which opens videos with it.
std::shared_ptr<ui::ViewController> MarketplaceStoryboard::instantiateVideo() {
    return std::make_shared<YouTubeVideoViewController>();
}
