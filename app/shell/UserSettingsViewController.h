#pragma once

#include "app/shell/KKPasscodeSettingsViewControllerDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// The app's settings: the account line, the storage choice, the drawing, display, forecast and
// numerology preferences, the passcode lock, the maker's pages, guides and the version. Every
// switch writes through at once and runs what follows from it (stores reloaded, notifications
// rescheduled); the rows leading elsewhere are segues. Everything shown is read again at each
// appearance, so changes made on the screens it leads to show on return. Main thread only.
class UserSettingsViewController final : public ui::ViewController,
                                         public ui::AlertViewDelegate,
                                         public KKPasscodeSettingsViewControllerDelegate {
  public:
    static constexpr char toUserAccount[] = "toUserAccount";
    static constexpr char toDailyReminderTime[] = "toDailyReminderTime";
    static constexpr char toEssenceStart[] = "toEssenceStart";
    static constexpr char toAcknowledgements[] = "toAcknowledgements";
    static constexpr char toTipsTricksFAQ[] = "toTipsTricksFAQ";
    static constexpr char toAppSharing[] = "toAppSharing";
    static constexpr char toSupportPage[] = "toSupportPage";
    static constexpr char toContactMe[] = "toContactMe";
    enum Tag {
        passcodeTag = 1,
        facebookTag = 3,
        twitterTag = 4,
        vantorelTag = 5,
        otherAppTag = 6,
        resetStatsTag = 7
    };
    static constexpr long resetStatsAlertTag = 1;

    UserSettingsViewController();

    // Outlets.
    std::shared_ptr<ui::TableViewCell> softwareVersionCell;
    std::shared_ptr<ui::TableViewCell> userAccountCell;
    std::shared_ptr<ui::Switch> iCloudStorageSwitchView;
    std::shared_ptr<ui::Switch> tarotReversedCardsSwitch;
    std::shared_ptr<ui::Switch> carouselCardPickerSwitch;
    std::shared_ptr<ui::Switch> dailyTarotCardSwitchView;
    std::shared_ptr<ui::Switch> deckShopNotificationsSwitch;
    std::shared_ptr<ui::Switch> skipTarotCardSelectionSwitchView;
    std::shared_ptr<ui::Switch> tarotDeckAnimationSwitch;
    std::shared_ptr<ui::Switch> tarotSpreadPositionLabelSwitch;
    std::shared_ptr<ui::Switch> cardShadowSwitch;
    std::shared_ptr<ui::Switch> limitSavedListSwitch;
    std::shared_ptr<ui::Label> limitedSavedListLabel;
    std::shared_ptr<ui::Switch> trendsPerDeckSwitch;
    std::shared_ptr<ui::Switch> numerologyMasterLettersSwitch;
    std::shared_ptr<ui::TableViewCell> dailyReminderTime;
    std::shared_ptr<ui::TableViewCell> essenceStartCell;
    std::shared_ptr<ui::TableViewCell> passcodeProtectionCell;
    std::shared_ptr<ui::TableView> tableView;

    // Account values, read at each appearance.
    std::string emailaddr;
    std::string password;
    long credits = 0;
    std::string balanceDisplay;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void updateTableView();

    // The switches' actions, each with the switch's new state.
    void iCloudStorageSwitch(bool on);
    void dailyTarotCardSwitch(bool on);
    void deckShopNotificationsSwitchChanged(bool on);
    void reversedCardPickerSelectionSwitch(bool on);
    void carouselCardPicketSelectionSwitch(bool on);
    void skipTarotCardSelectionSwitch(bool on);
    void tarotDeckAnimationSelected(bool on);
    void tarotDeckSpreadPositionLabelSelected(bool on);
    void tarotCardShadowSwitch(bool on);
    void tarotSpreadLimitSavedListAction(bool on);
    void numerologyMasterLettersSelected(bool on);
    void trendsPerDeckSelected(bool on);

    void didSelectRow(ui::TableViewCell& cell);
    void popUpResetStatsConfirm();
    static void popUpAlertMessage(const std::string& title, const std::string& message);
    // The reset confirmation, told apart by its buttons' titles.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void didSettingsChanged(KKPasscodeSettingsViewController& controller) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

  private:
    using SwitchAction = void (UserSettingsViewController::*)(bool);

    std::shared_ptr<ui::Switch> switchRow(std::vector<ui::StaticTableRow>& rows, const std::string& name,
                                          const std::string& label, SwitchAction action);
    std::shared_ptr<ui::TableViewCell> linkRow(std::vector<ui::StaticTableRow>& rows, const std::string& name,
                                               const std::string& label, int tag,
                                               const char* segue = nullptr);
    void buildSections();
    void updateAccountLine();
    std::string reminderTimeText() const;
    // Opens `url`, or `webURL` when no app on the device takes `url`.
    void openPage(const std::string& screenName, const std::string& url, const std::string& webURL = {});

    std::shared_ptr<ui::StaticTable> table;
    // The rows that lead to another screen, by the segue they perform.
    std::vector<std::pair<std::shared_ptr<ui::TableViewCell>, std::string>> segueRows;
};
