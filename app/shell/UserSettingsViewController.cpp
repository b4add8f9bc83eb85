/*
 * Builds the settings screen as a static grouped table of eight sections, then copies the stored
 * preferences into its switches and detail labels on every appearance. Each switch row carries a
 * member function that saves its new value. A link row either has a tag that didSelectRow handles
 * directly or a segue name kept in segueRows, which is searched when no tag matches. Callbacks
 * hold only weak pointers, so the controller must be owned by a shared_ptr. buildSections must run
 * before updateTableView uses the cells it creates.
 */
#include "app/shell/UserSettingsViewController.h"

#include "app/AppLinks.h"
#include "app/GuideInHTMLViewController.h"
#include "app/LocalNotifications.h"
#include "app/MorvaneUtilities.h"
#include "app/PopUps.h"
#include "app/UserDefaults.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/KKPasscodeSettingsViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "service/UserAccount.h"
#include "spreads/SpreadStorage.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

#include <cstdio>

namespace {

using Rows = std::vector<ui::StaticTableRow>;

// Converts cents to dollars with two decimals, so 1234 gives "Balance: $12.34"; snprintf cuts the
// text at the buffer's size rather than overrun it.
std::string moneyText(long cents) {
    char text[32];
    std::snprintf(text, sizeof text, "Balance: $%.2f", static_cast<double>(cents) / 100);
    return text;
}

// Built from TarotSpreads::savedListLimit both when the row is made and on every update, so the
// label always shows the limit's current value.
std::string limitLabelText() {
    return "Limit Saved List (Max " + std::to_string(TarotSpreads::savedListLimit) + ")";
}

} // namespace

UserSettingsViewController::UserSettingsViewController() : table(std::make_shared<ui::StaticTable>()) {
    setTitle("Settings");
}

unsigned UserSettingsViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void UserSettingsViewController::viewDidLoad() {
    buildSections();
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Row taps reach the controller through a weak pointer, so the table does not keep it alive; a
    // tap after it is gone does nothing.
    table->onSelect = [weak](ui::TableViewCell& cell) {
        if (const auto self = std::static_pointer_cast<UserSettingsViewController>(weak.lock())) {
            self->didSelectRow(cell);
        }
    };
    // The table is added only after buildSections, because the cells must exist first.
    tableView = ui::StaticTable::addGroupedTable(table, *view(), "settingsTable");
    softwareVersionCell->textLabel()->setText("Version " + foundation::Bundle::main().shortVersion());
    foundation::Analytics::shared().screen("Settings");
}

// Makes a non-selectable cell with a switch as its accessory and appends it to rows. On each value
// change, the lambda calls the given member function on this controller with the switch's new
// state. It holds only a weak pointer, so the switch never keeps the controller alive.
std::shared_ptr<ui::Switch> UserSettingsViewController::switchRow(Rows& rows, const std::string& name,
                                                                  const std::string& label,
                                                                  SwitchAction action) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SwitchCell");
    cell->textLabel()->setText(label);
    // The longest titles beside a switch on a narrow phone are set a little smaller, never cut.
    cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
    cell->textLabel()->setMinimumScaleFactor(0.85);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto control = std::make_shared<ui::Switch>();
    control->setName(name);
    std::weak_ptr<ViewController> weak = weak_from_this();
    control->addAction(ui::ControlEvent::ValueChanged, [weak, action](ui::Control& sender) {
        if (const auto self = std::static_pointer_cast<UserSettingsViewController>(weak.lock())) {
            ((*self).*action)(static_cast<ui::Switch&>(sender).isOn());
        }
    });
    cell->setAccessoryView(control);
    rows.push_back(cell);
    return control;
}

// Appends a disclosure cell. A non-null segue registers the cell in segueRows for didSelectRow's
// fallback. A cell with tag 0 and no segue does nothing when tapped.
std::shared_ptr<ui::TableViewCell> UserSettingsViewController::linkRow(Rows& rows, const std::string& name,
                                                                       const std::string& label, int tag,
                                                                       const char* segue) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "LinkCell");
    cell->setName(name);
    cell->setTag(tag);
    cell->textLabel()->setText(label);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (segue) {
        segueRows.emplace_back(cell, segue);
    }
    rows.push_back(cell);
    return cell;
}

void UserSettingsViewController::buildSections() {
    using Self = UserSettingsViewController;
    // Rows are gathered per section and handed to the table's sections at the end; the order of
    // the calls is the order on screen.
    Rows account, storage, tarot, forecasts, numerology, security, help, maker;

    userAccountCell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Account");
    userAccountCell->setName("userAccountCell");
    userAccountCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The account cell has no tag, so a tap always reaches it through the segueRows search.
    segueRows.emplace_back(userAccountCell, toUserAccount);
    account.push_back(userAccountCell);

    iCloudStorageSwitchView =
        switchRow(storage, "iCloudStorageSwitchView", "iCloud Storage", &Self::iCloudStorageSwitch);

    tarotReversedCardsSwitch = switchRow(tarot, "tarotReversedCardsSwitch", "Reversed Cards",
                                         &Self::reversedCardPickerSelectionSwitch);
    carouselCardPickerSwitch = switchRow(tarot, "carouselCardPickerSwitch", "Carousel Card Picking",
                                         &Self::carouselCardPicketSelectionSwitch);
    skipTarotCardSelectionSwitchView = switchRow(tarot, "skipTarotCardSelectionSwitchView",
                                                 "Skip Card Selection", &Self::skipTarotCardSelectionSwitch);
    tarotDeckAnimationSwitch =
        switchRow(tarot, "tarotDeckAnimationSwitch", "Deck Animation", &Self::tarotDeckAnimationSelected);
    tarotSpreadPositionLabelSwitch =
        switchRow(tarot, "tarotSpreadPositionLabelSwitch", "Spread Position Labels",
                  &Self::tarotDeckSpreadPositionLabelSelected);
    cardShadowSwitch = switchRow(tarot, "cardShadowSwitch", "Card Shadows", &Self::tarotCardShadowSwitch);
    limitSavedListSwitch =
        switchRow(tarot, "limitSavedListSwitch", limitLabelText(), &Self::tarotSpreadLimitSavedListAction);
    // tarot.back() is the limit row switchRow just appended; its label is kept so updateTableView
    // can rewrite the text.
    limitedSavedListLabel = tarot.back().cell->textLabel();
    trendsPerDeckSwitch =
        switchRow(tarot, "trendsPerDeckSwitch", "Trends Per Deck", &Self::trendsPerDeckSelected);
    // This row is handled by its tag and opens a confirmation alert, not a screen, so its
    // disclosure arrow is removed.
    linkRow(tarot, "resetStatsCell", "Reset Tarot Trends", resetStatsTag)
        ->setAccessoryType(ui::TableViewCellAccessoryType::None);

    dailyTarotCardSwitchView =
        switchRow(forecasts, "dailyTarotCardSwitchView", "Daily Forecast Card", &Self::dailyTarotCardSwitch);
    dailyReminderTime = linkRow(forecasts, "dailyReminderTime", "Reminder Time", 0, toDailyReminderTime);
    deckShopNotificationsSwitch = switchRow(forecasts, "deckShopNotificationsSwitch", "Deck Shop News",
                                            &Self::deckShopNotificationsSwitchChanged);

    numerologyMasterLettersSwitch = switchRow(numerology, "numerologyMasterLettersSwitch", "Master Letters",
                                              &Self::numerologyMasterLettersSelected);
    essenceStartCell = linkRow(numerology, "essenceStartCell", "Essence Start", 0, toEssenceStart);

    // The row has no segue; a tap reaches the passcodeTag case, which pushes the passcode settings
    // itself.
    passcodeProtectionCell = linkRow(security, "passcodeProtectionCell", "Passcode Lock", passcodeTag);

    linkRow(help, "tipsCell", "Tips, Tricks & FAQ", 0, toTipsTricksFAQ);
    linkRow(help, "shareAppCell", "Tell a Friend", 0, toAppSharing);
    linkRow(help, "acknowledgementsCell", "Acknowledgements", 0, toAcknowledgements);
    linkRow(help, "supportCell", "Feedback", 0, toSupportPage);
    linkRow(help, "contactCell", "Contact Support", 0, toContactMe);

    linkRow(maker, "facebookCell", "Facebook Fan Page", facebookTag);
    linkRow(maker, "twitterCell", "Twitter", twitterTag);
    linkRow(maker, "vantorelCell", std::string(AppLinks::vantorelName) + " App", vantorelTag);
    linkRow(maker, "otherAppCell", std::string(AppLinks::otherAppName) + " App", otherAppTag);
    softwareVersionCell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Version");
    softwareVersionCell->setName("softwareVersionCell");
    softwareVersionCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    softwareVersionCell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    softwareVersionCell->textLabel()->setTextColor(ui::Color::grayColor());
    maker.push_back(softwareVersionCell);

    // Only the Storage section has footer text; the others pass an empty string.
    table->sections = {
        {"Account", account, ""},
        {"Storage", storage, "Keep saved spreads and statistics in iCloud, on all your devices."},
        {"Tarot", tarot, ""},
        {"Forecasts", forecasts, ""},
        {"Numerology", numerology, ""},
        {"Security", security, ""},
        {"Help", help, ""},
        {"Morvane", maker, ""},
    };
}

void UserSettingsViewController::viewWillAppear(bool) {
    if (const auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    // The account is read again on each appearance. A missing email or password becomes an empty
    // string, which makes updateAccountLine show the login prompt.
    emailaddr = UserAccount::getMorvaneUserAccountEmailAddr().value_or("");
    password = UserAccount::getMorvaneUserAccountPassword().value_or("");
    credits = UserAccount::getMorvaneUserCredits();
    // Paid users see money from cents (250 gives "Balance: $2.50"); everyone else sees a plain
    // count ("Credits: 250").
    balanceDisplay =
        UserAccount::isUserInPaidGroup() ? moneyText(credits) : "Credits: " + std::to_string(credits);
    updateTableView();
}

void UserSettingsViewController::updateAccountLine() {
    // Either value missing is treated as signed out, even when the other is present.
    if (emailaddr.empty() || password.empty()) {
        userAccountCell->textLabel()->setText("Account Settings");
        userAccountCell->detailTextLabel()->setText("Login or Sign-up");
        return;
    }
    userAccountCell->textLabel()->setText(emailaddr);
    userAccountCell->detailTextLabel()->setText(
        UserAccount::isUserInPaidGroup() ? balanceDisplay : "Credits: " + std::to_string(credits));
}

std::string UserSettingsViewController::reminderTimeText() const {
    // The stored value is seconds since midnight: 27000 gives hour 7 and minute 30, set on today's
    // date and formatted in 12-hour form as 07:30 with its AM/PM marker.
    const unsigned seconds = UserDefaults::getDailyReminderTime();
    const auto time = MorvaneUtilities::changeTime(foundation::Date::now(), static_cast<int>(seconds / 3600),
                                                   static_cast<int>((seconds % 3600) / 60));
    return foundation::DateFormatter("hh:mm a").stringFromDate(time);
}

void UserSettingsViewController::updateTableView() {
    updateAccountLine();
    // The switch shows on only when a container exists and the preference is set, so a stored "on"
    // without iCloud access shows as off.
    iCloudStorageSwitchView->setOn(MorvaneUtilities::iCloudContainer() && UserDefaults::getIsiCloudOn());
    tarotReversedCardsSwitch->setOn(UserDefaults::getTarotReversedCards());
    carouselCardPickerSwitch->setOn(UserDefaults::getCarouselCardPicking());
    dailyTarotCardSwitchView->setOn(UserDefaults::getDailyTarotCard());
    deckShopNotificationsSwitch->setOn(UserDefaults::getTarotDeckShopUpdates());
    skipTarotCardSelectionSwitchView->setOn(UserDefaults::getSkipTarotCardSelection());
    tarotDeckAnimationSwitch->setOn(UserDefaults::getTarotDeckAnimation());
    tarotSpreadPositionLabelSwitch->setOn(UserDefaults::getTarotSpreadPositionLabel());
    cardShadowSwitch->setOn(UserDefaults::getTarotCardShadowEffect());
    limitSavedListSwitch->setOn(UserDefaults::getTarotLimitSpreadSavedList());
    limitedSavedListLabel->setText(limitLabelText());
    trendsPerDeckSwitch->setOn(UserDefaults::getTarotTrendsPerDeck());
    numerologyMasterLettersSwitch->setOn(UserDefaults::getNumerologyMasterLetters());
    dailyReminderTime->detailTextLabel()->setText(reminderTimeText());
    essenceStartCell->detailTextLabel()->setText(std::to_string(UserDefaults::getEssenceStartYear()));
    passcodeProtectionCell->detailTextLabel()->setText(
        KKPasscodeLock::sharedLock().isPasscodeRequired() ? "On" : "Off");
    // The detail labels were changed directly on the cells, so the table reloads to lay them out
    // again.
    tableView->reloadData();
}

void UserSettingsViewController::iCloudStorageSwitch(bool on) {
    // Turning the switch on without a container flips it back and saves nothing. Otherwise the
    // choice is saved before the stores reload, so the reload reads it.
    if (on && !MorvaneUtilities::iCloudContainer()) {
        iCloudStorageSwitchView->setOn(false);
        popUpAlertMessage(
            "iCloud Unavailable",
            "iCloud is unavailable on this device. Please sign into your iCloud account in the device "
            "Settings");
        return;
    }
    UserDefaults::saveIsiCloudOn(on);
    SpreadStorage::reloadStores();
}

void UserSettingsViewController::dailyTarotCardSwitch(bool on) {
    // Stored before the schedule is rebuilt, so that turning it off leaves nothing scheduled.
    LocalNotifications::saveDailyForecastSetting(on);
}

void UserSettingsViewController::deckShopNotificationsSwitchChanged(bool on) {
    UserDefaults::saveTarotDeckShopUpdates(on);
}

void UserSettingsViewController::reversedCardPickerSelectionSwitch(bool on) {
    UserDefaults::saveTarotReversedCards(on);
}

void UserSettingsViewController::carouselCardPicketSelectionSwitch(bool on) {
    UserDefaults::saveCarouselCardPicking(on);
}

void UserSettingsViewController::skipTarotCardSelectionSwitch(bool on) {
    UserDefaults::saveSkipTarotCardSelection(on);
}

void UserSettingsViewController::tarotDeckAnimationSelected(bool on) {
    UserDefaults::saveTarotDeckAnimation(on);
}

void UserSettingsViewController::tarotDeckSpreadPositionLabelSelected(bool on) {
    UserDefaults::saveTarotSpreadPositionLabel(on);
}

void UserSettingsViewController::tarotCardShadowSwitch(bool on) {
    UserDefaults::saveTarotCardShadowEffect(on);
}

void UserSettingsViewController::tarotSpreadLimitSavedListAction(bool on) {
    // Turning the limit off shows a warning but still saves. In both directions the spreads
    // instance is reset only after the flag is stored.
    if (!on) {
        const std::string limit = std::to_string(TarotSpreads::savedListLimit);
        PopUps::popUpWithTitle("Warning",
                               "The stability of this App cannot be guaranteed if you exceed " + limit +
                                   " saved spreads. You may experience screen freezing and/or crashes by "
                                   "overloading it. Please delete any old unwanted spreads.");
    }
    UserDefaults::saveTarotSpreadLimitSavedList(on);
    TarotSpreads::getInstance().reset();
}

void UserSettingsViewController::numerologyMasterLettersSelected(bool on) {
    UserDefaults::saveNumerologyMasterLetters(on);
}

void UserSettingsViewController::trendsPerDeckSelected(bool on) {
    // The message shows before saving. The stats instance is reset after the flag is stored, so it
    // starts again under the new counting rule.
    if (on) {
        popUpAlertMessage("Per Deck Trends On", "Tarot Trends will count card appearances by Tarot Deck.");
    } else {
        popUpAlertMessage("Per Deck Trends Off",
                          "Tarot Tends will ignore the deck being used when counting card appearances.");
    }
    UserDefaults::saveTarotTrendsPerDeck(on);
    TarotUserStats::getInstance().reset();
}

// Tagged rows are handled in the switch and return. Any other row, tag 0 included, falls through
// to a linear search of segueRows by cell identity, and the matched cell is passed as the segue's
// sender. A cell found in neither place only logs the analytics screen.
void UserSettingsViewController::didSelectRow(ui::TableViewCell& cell) {
    auto& analytics = foundation::Analytics::shared();
    switch (cell.tag()) {
    case passcodeTag: {
        analytics.screen("Settings - Passcode");
        auto passcode = std::make_shared<KKPasscodeSettingsViewController>();
        // This controller becomes the passcode screen's delegate; its didSettingsChanged refreshes
        // the whole table, including the passcode row's On/Off text.
        passcode->delegate = std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
        if (const auto navigation = navigationController()) {
            navigation->pushViewController(passcode, true);
        }
        return;
    }
    case facebookTag:
        openPage("Facebook Fan Page", AppLinks::facebookPage, AppLinks::facebookWebPage);
        return;
    case twitterTag:
        openPage("Twitter Account", AppLinks::twitterAccount, AppLinks::twitterWebPage);
        return;
    case vantorelTag:
        openPage(std::string(AppLinks::vantorelName) + " App", AppLinks::vantorelStorePage);
        return;
    case otherAppTag:
        openPage(AppLinks::otherAppName, AppLinks::otherAppStorePage);
        return;
    case resetStatsTag:
        analytics.screen("Settings");
        popUpResetStatsConfirm();
        return;
    default:
        break;
    }
    analytics.screen("Settings");
    for (const auto& [row, segue] : segueRows) {
        if (row.get() == &cell) {
            performSegue(segue, std::any(row));
            return;
        }
    }
}

void UserSettingsViewController::openPage(const std::string& screenName, const std::string& url,
                                          const std::string& webURL) {
    foundation::Analytics::shared().screen(screenName);
    auto* application = ui::Application::current();
    // Without a current application, nothing opens, but the analytics screen has already been
    // recorded.
    if (!application) {
        return;
    }
    // The app link opens unless a web fallback is given and the app link cannot be opened. The
    // Facebook and Twitter rows fall back to web pages; the store rows pass only one link.
    application->openURL(!webURL.empty() && !application->canOpenURL(url) ? webURL : url);
}

void UserSettingsViewController::popUpResetStatsConfirm() {
    // The alert holds the controller weakly, so a pending alert does not keep it alive. The tag
    // below lets alertViewClickedButtonAtIndex tell this alert from the plain ones.
    std::weak_ptr<ui::AlertViewDelegate> listener =
        std::static_pointer_cast<UserSettingsViewController>(shared_from_this());
    auto alert = std::make_shared<ui::AlertView>("Reset Tarot Trends?",
                                                 "All statistics gathered on card appearances in your "
                                                 "spreads will be reset to zero. Are you sure you wish "
                                                 "to proceed?",
                                                 listener, "Cancel",
                                                 std::vector<std::string>{"All Stats", "This Month Only"});
    alert->setTag(resetStatsAlertTag);
    alert->show();
}

void UserSettingsViewController::popUpAlertMessage(const std::string& title, const std::string& message) {
    // These alerts have no delegate: they only inform, and tapping OK just dismisses them.
    std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                    std::vector<std::string>{})
        ->show();
}

void UserSettingsViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    if (alert.tag() != resetStatsAlertTag) {
        return;
    }
    // Buttons are matched by title: "All Stats" resets with true, "This Month Only" with false,
    // and Cancel or any other title resets nothing.
    const std::string title = alert.buttonTitleAtIndex(buttonIndex);
    if (title == "All Stats") {
        TarotUserStats::resetUserCardStats(true);
    } else if (title == "This Month Only") {
        TarotUserStats::resetUserCardStats(false);
    }
}

void UserSettingsViewController::didSettingsChanged(KKPasscodeSettingsViewController&) {
    updateTableView();
}

void UserSettingsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&) {
    // Only guide screens are set up here. Other destinations, and guide segues other than these
    // two, pass through unchanged.
    const auto guide =
        std::dynamic_pointer_cast<GuideInHTMLViewController>(segue.destinationViewController());
    if (!guide) {
        return;
    }
    if (segue.identifier() == toAcknowledgements) {
        guide->setGuideTitle("Acknowledgements");
        guide->setGuideFile("Acknowledgements");
    } else if (segue.identifier() == toTipsTricksFAQ) {
        guide->setGuideTitle("Tips, Tricks & FAQ");
        guide->setGuideFile("FAQ");
    }
}
