#include "app/shell/AppDelegate.h"

#include "app/HelpPopUpViewController.h"
#include "app/MorvaneUtilities.h"
#include "app/OpenEditors.h"
#include "app/TarotCloudFileManager.h"
#include "app/shell/AppDataEraser.h"
#include "app/shell/AppURLRoute.h"
#include "app/shell/AppVersionChangeMonitor.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/KKPasscodeViewController.h"
#include "app/shell/MainStoryboard.h"
#include "app/shell/MorvaneShareConfigurator.h"
#include "app/shell/StoreFlushes.h"
#include "app/shell/WhatsNewViewController.h"
#include "app/shell/iPhoneBootViewController.h"
#include "decks/TarotDecks.h"
#include "numerology/DailyForecastViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/DropboxSession.h"
#include "platform/services/ReviewPrompt.h"
#include "platform/services/SharingKit.h"
#include "platform/services/WhatsNew.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontFamily.h"
#include "platform/ui/Screen.h"
#include "readings/TarotReadings.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "readings/screens/ReadingsStoryboard.h"
#include "service/DeviceRegistration.h"
#include "service/UserAccount.h"
#include "service/marketplace/ReadingPackages.h"
#include "service/marketplace/SpreadReadersCounter.h"
#include "service/marketplace/TarotReader.h"
#include "shop/MorvaneStoreManager.h"
#include "shop/editor/DeckPictureEditorViewController.h"
#include "spreads/SpreadStorage.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

#include <typeinfo>
#include <utility>

namespace {

constexpr unsigned notificationTypesBadgeSoundAlert = 7;

bool isPhone() {
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Phone;
}

void showAlert(const std::string& title, const std::string& message,
               std::weak_ptr<ui::AlertViewDelegate> delegate, const std::string& cancel,
               std::vector<std::string> others = {}) {
    std::make_shared<ui::AlertView>(title, message, std::move(delegate), cancel, std::move(others))->show();
}

} // namespace

AppDelegate::AppDelegate(PlatformKeys keys) : keys(std::move(keys)) {}

std::shared_ptr<ui::ViewController> AppDelegate::makeRootViewController(ui::Application& application) {
    window = application.window();
    return MainStoryboard::instantiateInitialViewController();
}

bool AppDelegate::didFinishLaunching(ui::Application& application, const foundation::Json& launchOptions) {
    linkStores();
    // An erase that the end of the app cut short is finished before anything of what it was
    // erasing is read or shown; the lock, still on until then, comes off with it.
    const auto eraseFinished = AppDataEraser::finishEraseUnderWay();
    launchPlatformComponents(application);
    application.setApplicationIconBadgeNumber(0);
    // A delivered local notification needs nothing: the launch windows show the day's pop-up.
    const auto& payload = foundation::jsonMember(launchOptions, "remoteNotification");
    if (payload.is_object()) {
        didReceiveRemoteNotification(application, payload);
    }
    auto& lock = KKPasscodeLock::sharedLock();
    lock.setDefaultSettings();
    lock.eraseOption = true;
    passcodeScreenShowing = false;
    launchWindowsPending = true;
    // Throws when the built-in deck cannot be read: the app cannot run without it.
    TarotDecks::getInstance();
    chooseStorage();
    // The weights the first screen did not draw in are read once it is up, off the main thread.
    foundation::RunLoop::main().postWhenIdle([] { ui::FontFamily::system().readAhead(); });
    // Signing in or out of iCloud moves the saved spreads and statistics with it, as the
    // settings switch does.
    cloudAvailability = foundation::NotificationCenter::defaultCenter().addObserver(
        TarotCloudFileManager::availabilityChangedNotification, [](const foundation::Notification&) {
            if (UserDefaults::getIsiCloudOn()) {
                SpreadStorage::reloadStores();
            }
        });
    launchInProgress = true;
    checkIfScreenLockRequired();
    if (eraseFinished) {
        showEraseNotice(*eraseFinished);
    }
    AppVersionChangeMonitor::checkForNewVersionChanges();
    scheduleAdPopupTimer();
    return true;
}

// What the spread and statistics stores ask of the app, before either is built.
void AppDelegate::linkStores() {
    SpreadStoreLinks links;
    links.loadSpreadReadings = [](const std::string& readingIDs) {
        TarotReadings::getInstance().loadSpreadReadings(readingIDs);
    };
    links.loadSampleReading = [] { TarotReadings::getInstance().loadSampleReading(); };
    links.getSpreadReadings = [](const std::string& readingIDs) {
        return TarotReadings::getInstance().getSpreadReadings(readingIDs);
    };
    links.getSampleReading = [] { return TarotReadings::getInstance().getSampleReading(); };
    links.anyIncompleteReadingsInList = [](const std::vector<std::shared_ptr<TarotReading>>& readings) {
        return TarotReadings::anyIncompleteReadingsInList(readings);
    };
    links.submitSpread = [](const std::shared_ptr<TarotSpread>& spread,
                            const std::shared_ptr<TarotReading>& reading) {
        TarotReadings::getInstance().submitSpread(spread, reading);
    };
    links.readingWebID = [](const TarotReading& reading) { return reading.webid; };
    links.readerName = [](const TarotReader& reader) { return reader.name; };
    links.followSpreadReaders = [](std::weak_ptr<UserSpread> spread,
                                   std::function<void(std::size_t)> report) {
        return std::shared_ptr<void>(SpreadReadersCounter::follow(std::move(spread), std::move(report)));
    };
    links.saveNumberTarotSpreadsSaved = [](unsigned count) {
        UserAccount::saveNumberTarotSpreadsSaved(count);
    };
    links.saveNumberTarotStatLogFiles = [](unsigned count) {
        UserAccount::saveNumberTarotStatLogFiles(count);
    };
    SpreadStoreLinks::install(std::move(links));
}

// Crash reporter, what's new, notification registration, status bar, review prompt, analytics,
// sharing kit and Dropbox, in that order.
void AppDelegate::launchPlatformComponents(ui::Application& application) {
    auto& crashReporter = services::CrashReporter::shared();
    crashReporter.configure(keys.crashReporterIdentifier);
    crashReporter.start();
    crashReporter.authenticateInstallation();

    offerWhatsNew();

    application.registerUserNotificationSettings(notificationTypesBadgeSoundAlert);
    application.registerForRemoteNotifications();

    application.setStatusBarHidden(true);

    services::ReviewPromptSettings review;
    review.appIdentifier = keys.appStoreIdentifier;
    review.significantEventsUntilPrompt = 3;
    review.daysBeforeReminding = 3;
    review.daysUntilPrompt = 3;
    review.usesUntilPrompt = 0;
    review.promptAgainAfterRating = false;
    services::ReviewPrompt::shared().configure(review);

    // The analytics client records on this machine: it has no dispatch interval, crash tracking or
    // log level to set, and no property identifier to create its tracker for.
    tracker = &foundation::Analytics::shared();

    services::SharingKit::shared().setConfiguration(std::make_shared<MorvaneShareConfigurator>(keys));
    services::DropboxSession::setShared(
        std::make_shared<services::DropboxSession>(keys.dropboxAppKey, keys.dropboxAppSecret, "dropbox"));
}

void AppDelegate::offerWhatsNew() {
    services::WhatsNew::checkForNewFeatures(
        [weak = weak_from_this()](std::vector<services::WhatsNewFeature> features) {
            const auto self = weak.lock();
            const auto shownWindow = self ? self->window.lock() : nullptr;
            if (!shownWindow || !shownWindow->rootViewController()) {
                return;
            }
            auto grid = std::make_shared<WhatsNewViewController>(std::move(features));
            grid->setBackgroundGradient(ui::Color::hsb(0.77, 0.77, 0.76), ui::Color::hsb(0.78, 0.60, 0.95));
            shownWindow->makeKeyAndVisible();
            shownWindow->rootViewController()->presentViewController(grid, false);
        });
}

// The first launch that has iCloud asks where saved spreads live; later launches preload them and
// the card statistics off the main thread once the first screen is up, so that reading them (and
// the forecasts they lead to) does not take the processor from the home screen while it is built,
// and the first list of them opened shows its rows. The launch that asks builds the stores on
// first use instead, as does any screen that wants them earlier.
void AppDelegate::chooseStorage() {
    if (UserDefaults::getIsFirstiCloudLaunch()) {
        if (!MorvaneUtilities::iCloudContainer()) {
            return;
        }
        showAlert("Choose Storage Option",
                  "Should saved Tarot spreads be stored in iCloud and available on all your devices?",
                  weak_from_this(), "Local Only", {"Use iCloud"});
        UserDefaults::saveIsFirstiCloudLaunch(false);
        return;
    }
    foundation::RunLoop::main().postWhenIdle([] {
        TarotSpreads::preloadAtLaunch();
        TarotUserStats::getInstance().preload();
    });
}

void AppDelegate::alertViewDidDismissWithButtonIndex(ui::AlertView&, long buttonIndex) {
    UserDefaults::saveIsiCloudOn(buttonIndex != 0);
    if (buttonIndex == 0 || buttonIndex == 1) {
        foundation::Analytics::shared().event("User Preferences",
                                              buttonIndex == 1 ? "iCloud requested" : "iCloud declined", "");
    }
}

void AppDelegate::checkIfScreenLockRequired() {
    if (!KKPasscodeLock::sharedLock().isPasscodeRequired()) {
        launchInProgress = false;
        return;
    }
    // A screen already queued or up stays the one; launchInProgress stays too, so a lock that went
    // up at launch still leaves the boot screen once the passcode is right.
    if (passcodeScreenShowing) {
        return;
    }
    auto passcode =
        std::make_shared<KKPasscodeViewController>(KKPasscodeViewController::modeEnter, weak_from_this());
    passcode->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    // Marked now rather than when the queued presentation runs, so that a becoming-active before
    // then holds the launch windows back until the correct passcode.
    passcodeScreenShowing = true;
    foundation::RunLoop::main().post([weak = weak_from_this(), passcode] {
        if (const auto self = weak.lock()) {
            self->presentPasscodeScreen(passcode);
        }
    });
}

void AppDelegate::presentPasscodeScreen(const std::shared_ptr<KKPasscodeViewController>& passcode) {
    const auto shownWindow = window.lock();
    if (!shownWindow) {
        return;
    }
    // One presentation at a time: wait for the one under way to finish.
    if (shownWindow->isTransitioning()) {
        foundation::RunLoop::main().post([weak = weak_from_this(), passcode] {
            if (const auto self = weak.lock()) {
                self->presentPasscodeScreen(passcode);
            }
        });
        return;
    }
    const auto top = topViewController(shownWindow->rootViewController());
    passcodeLockNavControl = std::make_shared<ui::NavigationController>(passcode);
    passcodeLockNavControl->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    passcodeLockNavControl->setNavigationBarHidden(true);
    if (top) {
        top->presentViewController(passcodeLockNavControl, false);
    }
}

void AppDelegate::didPasscodeEnteredCorrectly(KKPasscodeViewController&) {
    passcodeScreenShowing = false;
    const auto container = passcodeLockNavControl;
    if (!container) {
        // Gone with every other screen in an erase: a lock that stays gets a fresh screen.
        if (std::exchange(lockStaysAfterErase, false)) {
            checkIfScreenLockRequired();
        }
        return;
    }
    if (lockStaysAfterErase) {
        lockStaysAfterErase = false;
        container->dismissViewController(false, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->checkIfScreenLockRequired();
            }
        });
        return;
    }
    if (isPhone() && launchInProgress) {
        container->dismissViewController(true, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->leaveBootScreen();
            }
        });
        return;
    }
    container->dismissViewController(true);
    foundation::RunLoop::main().post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->displayLaunchWindows();
        }
    });
}

// The boot screen could not move on while the passcode screen covered it.
void AppDelegate::leaveBootScreen() {
    launchInProgress = false;
    if (const auto shownWindow = window.lock(); shownWindow && shownWindow->rootViewController()) {
        shownWindow->rootViewController()->performSegue(MainStoryboard::bootSegue, std::any(this));
    }
    foundation::RunLoop::main().post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->displayLaunchWindows();
        }
    });
}

void AppDelegate::shouldEraseApplicationData(KKPasscodeViewController&) {
    passcodeScreenShowing = false;
    // Every screen goes before the files do: one left open would still show what was erased, and
    // its save on leaving or on the next background would write it back. The passcode screen,
    // whose call this is, is kept alive until that call has returned.
    foundation::RunLoop::main().post([passcodeScreen = std::exchange(passcodeLockNavControl, nullptr)] {});
    startOverFromHome();
    // The lock comes off only once everything is gone; otherwise a fresh lock screen follows.
    lockStaysAfterErase = !AppDataEraser::eraseApplicationData();
    showEraseNotice(!lockStaysAfterErase);
}

void AppDelegate::showEraseNotice(bool erased) {
    showAlert(
        "",
        erased ? "You have entered an incorrect passcode too many times. All account data in this app has "
                 "been deleted."
               : "You have entered an incorrect passcode too many times. Not all data in this app could be "
                 "deleted, so the passcode lock stays on.",
        weak_from_this(), "OK");
}

void AppDelegate::startOverFromHome() {
    const auto shownWindow = window.lock();
    if (!shownWindow) {
        return;
    }
    // Alerts and pop-overs go unanswered: the screens that asked are going.
    for (const auto alerts = shownWindow->alerts(); const auto& alert : alerts) {
        shownWindow->removeAlert(*alert);
    }
    for (const auto popovers = shownWindow->popovers(); const auto& popover : popovers) {
        shownWindow->removePopover(*popover);
    }
    if (const auto root = shownWindow->rootViewController(); root && root->presentedViewController()) {
        root->dismissViewController(false);
    }
    readingPopUp.reset();
    popUpReadingNavControl.reset();
    launchInProgress = false;
    shownWindow->setRootViewController(MainStoryboard::instantiateInitialViewController());
    if (isPhone()) {
        shownWindow->rootViewController()->performSegue(MainStoryboard::bootSegue, std::any(this));
    }
}

std::shared_ptr<ui::ViewController>
AppDelegate::topViewController(std::shared_ptr<ui::ViewController> controller) {
    while (controller && controller->presentedViewController()) {
        auto presented = controller->presentedViewController();
        const ui::ViewController& presentedObject = *presented;
        const auto& presentedType = typeid(presentedObject);
        const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented);
        if (navigation && presentedType == typeid(ui::NavigationController) &&
            navigation->topViewController()) {
            controller = navigation->topViewController();
        } else {
            controller = std::move(presented);
        }
    }
    return controller;
}

void AppDelegate::didBecomeActive(ui::Application&) {
    if (!launchWindowsPending) {
        return;
    }
    launchWindowsPending = false;
    if (!passcodeScreenShowing) {
        displayLaunchWindows();
    }
    scheduleAdPopupTimer();
}

void AppDelegate::displayLaunchWindows() {
    if (auto* application = ui::Application::current()) {
        application->setApplicationIconBadgeNumber(0);
    }
    if (UserDefaults::getDailyTarotCard() &&
        !MorvaneUtilities::isDateToday(UserDefaults::getLastDailyForecastDisplayDate())) {
        if (const auto record = UserDefaults::getDailyForecastForDate(foundation::Date::now())) {
            displayDailyForecastPopUp(*record);
        }
    }
    if (pendingAppURL) {
        processApplicationURL();
    }
}

void AppDelegate::displayDailyForecastPopUp(const UserDefaults::DailyForecastRecord& record) {
    UserDefaults::saveLastDailyForecastDisplayDate(foundation::Date::now());
    if (const auto shownWindow = window.lock()) {
        shownWindow->makeKeyAndVisible();
        presentPopUp(DailyForecastViewController::initWithForecast(record), [] { return true; });
    }
}

void AppDelegate::processApplicationURL() {
    if (!pendingAppURL) {
        return;
    }
    const std::string url = std::move(*pendingAppURL);
    pendingAppURL.reset();
    const AppURLRoute route = AppURLRoute::parse(url);
    if (route.action == AppURLRoute::Action::RefreshBalance) {
        MorvaneStoreManager::defaultStore().loginUserUpdateCreditBalance();
        return;
    }
    if (route.action != AppURLRoute::Action::OpenReading) {
        return;
    }
    auto& readings = TarotReadings::getInstance();
    if (const auto reading = readings.getReadingWithID(route.readingID)) {
        readings.checkForReadingUpdates(reading);
        displayReadingFromURL(reading);
        return;
    }
    // Not on the device yet (no account signed in, no network, still on its way): the URL waits
    // for the reading or the next launch windows. Only a reading known to be gone drops it.
    if (readings.isReadingGone(route.readingID)) {
        return;
    }
    pendingAppURL = url;
    readings.addReadingsObserver(std::static_pointer_cast<TarotReadingObserver>(shared_from_this()));
}

void AppDelegate::readingHasUpdate(const std::shared_ptr<TarotReading>& reading) {
    if (!reading || !pendingAppURL) {
        return;
    }
    TarotReadings::getInstance().removeReadingsObserver();
    processApplicationURL();
}

void AppDelegate::displayReadingFromURL(const std::shared_ptr<TarotReading>& reading) {
    const auto shownWindow = window.lock();
    if (!reading || !shownWindow) {
        return;
    }
    readingPopUp = ReadingsStoryboard::instantiateReadingPopUp();
    readingPopUp->setReading(reading);
    popUpReadingNavControl = std::make_shared<ui::NavigationController>(readingPopUp);
    popUpReadingNavControl->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    const auto navigation = popUpReadingNavControl;
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad) {
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        presentPopUp(navigation, readingWanted(navigation));
        return;
    }
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    foundation::DispatchQueue::main([weak = weak_from_this(), navigation] {
        if (const auto self = weak.lock()) {
            self->presentPopUp(navigation, self->readingWanted(navigation));
        }
    });
}

// A reading's pop-up is wanted until another reading's takes its place.
std::function<bool()>
AppDelegate::readingWanted(const std::shared_ptr<ui::NavigationController>& navigation) {
    return [weak = weak_from_this(), navigation] {
        const auto self = weak.lock();
        return self && navigation == self->popUpReadingNavControl;
    };
}

// At a cold start by a reading's URL or push the pop-up may come while the iPhone boot screen is
// in front or still presenting the home screen: it waits for the home screen, over which it is
// shown, instead of being refused or keeping the boot screen from moving on (a pop-up over the
// whole screen leaves the boot screen under it, so it would not try again once the pop-up closed).
// A first-time guide in front belongs to the screen under it: it closes first, so that it stays
// neither behind the pop-up's sheet on iPad nor beside the pop-up's own guide.
void AppDelegate::presentPopUp(const std::shared_ptr<ui::ViewController>& popUp,
                               const std::function<bool()>& wanted, int turnsLeft) {
    const auto shownWindow = window.lock();
    if (!shownWindow || !wanted()) {
        return;
    }
    const auto front = topViewController(shownWindow->rootViewController());
    if (std::dynamic_pointer_cast<HelpPopUpViewController>(front) && !shownWindow->isTransitioning()) {
        front->dismissOwnPresentation(false);
    }
    const auto top = topViewController(shownWindow->rootViewController());
    const bool bootLeaving = isPhone() && std::dynamic_pointer_cast<iPhoneBootViewController>(top);
    if ((shownWindow->isTransitioning() || bootLeaving) && turnsLeft > 0) {
        foundation::RunLoop::main().post([weak = weak_from_this(), popUp, wanted, turnsLeft] {
            if (const auto self = weak.lock()) {
                self->presentPopUp(popUp, wanted, turnsLeft - 1);
            }
        });
        return;
    }
    shownWindow->dismissPopovers();
    if (top) {
        top->presentViewController(popUp, false);
    }
}

void AppDelegate::didEnterBackground(ui::Application&) {
    OpenEditors::requestSave();
    // The pop-up's own view leaves the window while its reply or photo screen is pushed over it:
    // what counts is whether its navigation is still presented, with whatever lies above it.
    if (const auto presenter =
            popUpReadingNavControl ? popUpReadingNavControl->presentingViewController() : nullptr) {
        presenter->dismissViewController(false);
    }
    readingPopUp.reset();
    popUpReadingNavControl.reset();
    launchWindowsPending = true;
    checkIfScreenLockRequired();
    if (vtAdPopupTimer) {
        vtAdPopupTimer->invalidate();
    }
    // An app in the background may be ended without another word, the system's end too: what the
    // editors just saved and every change before it reaches the disk first.
    StoreFlushes::waitForAll();
}

// Files still being read for the saved-spread list would hold the process up: they are left, as
// are list thumbnails not yet made, which the end of the app does not wait for. A deck picture the
// user saved is finished instead, so the Save they saw answered is kept.
void AppDelegate::willTerminate(ui::Application&) {
    OpenEditors::requestSave();
    TarotSpreads::cancelLoading();
    DeckPictureEditorViewController::finishWritingPictures();
}

void AppDelegate::willEnterForeground(ui::Application&) {
    ReadingPackages::shared().reset();
}

void AppDelegate::scheduleAdPopupTimer() {
    if (UserDefaults::getUserPromptedVantorelDownload() || UserDefaults::wasUserPromptedVantorelAdToday()) {
        return;
    }
    startAdPopupTimer(adPopupDelay);
}

void AppDelegate::startAdPopupTimer(double delay) {
    if (vtAdPopupTimer) {
        vtAdPopupTimer->invalidate();
    }
    vtAdPopupTimer =
        foundation::Timer::scheduledTimer(delay, foundation::TimerRepeats::No, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->promptUserWithVantorelAdPopUp();
            }
        });
}

// The invitation is an interruption the user did not ask for: it waits, looked at again every few
// seconds, until the user is back on a list or menu, so it never lands on a purchase sheet, in the
// middle of the deck editor or over a spread being drawn.
void AppDelegate::promptUserWithVantorelAdPopUp() {
    const auto shown = window.lock();
    if (!shown || !shown->isUserAtRest()) {
        startAdPopupTimer(adPromptRecheckDelay);
        return;
    }
    MorvaneStoreManager::defaultStore().promptUserVantorelInstall();
}

void AppDelegate::popUpAlertMessage(const std::string& title, const std::string& message) {
    showAlert(title, message, {}, "OK");
}

bool AppDelegate::openURL(ui::Application&, const std::string& url, const std::string&) {
    if (const auto dropbox = services::DropboxSession::shared(); dropbox && dropbox->handleOpenURL(url)) {
        if (dropbox->isLinked()) {
            foundation::NotificationCenter::defaultCenter().post("DropBoxIsLinked", url);
        }
        return true;
    }
    pendingAppURL = url;
    return true;
}

void AppDelegate::didReceiveRemoteNotification(ui::Application&, const foundation::Json& payload) {
    foundation::Analytics::shared().event("Notifications", "Received notification", "Remote notification");
    // A URL already waiting (opened, or an earlier push) keeps its place; it is routed first.
    const std::string url = foundation::jsonText(foundation::jsonMember(payload, "url"));
    if (!url.empty() && !pendingAppURL) {
        pendingAppURL = url;
    }
}

void AppDelegate::didRegisterForRemoteNotifications(ui::Application&, const std::string& deviceToken) {
    UserDefaults::saveDeviceToken(deviceToken);
    registerDeviceWithServer(deviceToken);
    foundation::Analytics::shared().event("Notifications", "Device Registration", "Successful Registration");
}

void AppDelegate::registerDeviceWithServer(const std::string& deviceToken) {
    if (deviceToken.empty()) {
        return;
    }
    DeviceRegistration::registerWithService();
}

void AppDelegate::didFailToRegisterForRemoteNotifications(ui::Application&, const std::string&) {
    foundation::Analytics::shared().event("Notifications", "Device Registration", "Failed Registration");
}
