/*
 * Builds the passcode lock's settings table and keeps its cells in step with the keychain flags.
 * viewDidLoad creates the cells and the switch once. viewWillAppear and didSettingsChanged both
 * run readLockState and then updateCells, so the shown state is re-derived from the keychain
 * rather than kept from earlier taps. Row taps open a KKPasscodeViewController in a navigation
 * container with this controller as its delegate. The erase switch asks for confirmation through
 * an action sheet before "YES" is written.
 */
#include "app/shell/KKPasscodeSettingsViewController.h"

#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/KKPasscodeViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Passes the English text as both the key and the default, and the lock returns the default.
std::string text(const char* english) {
    return KKPasscodeLock::sharedLock().localizedStringForKey(english, english);
}

// Replaces only the first "%d" with the allowed attempts, so with 5 allowed, "after %d failed"
// becomes "after 5 failed". A format without "%d" comes back unchanged.
std::string withAttempts(const char* format) {
    std::string result = text(format);
    const auto at = result.find("%d");
    if (at != std::string::npos) {
        result.replace(at, 2, std::to_string(KKPasscodeLock::sharedLock().attemptsAllowed.load()));
    }
    return result;
}

// Every cell shares cellIdentifier; rowSelected acts on the tag, and tag 0 matches no row action.
std::shared_ptr<ui::TableViewCell> makeCell(int tag, bool centred, bool highlights) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    KKPasscodeSettingsViewController::cellIdentifier);
    cell->setTag(tag);
    cell->textLabel()->setTextAlignment(centred ? ui::TextAlignment::Center : ui::TextAlignment::Left);
    cell->setSelectionStyle(highlights ? ui::TableViewCellSelectionStyle::Blue
                                       : ui::TableViewCellSelectionStyle::None);
    return cell;
}

} // namespace

KKPasscodeSettingsViewController::KKPasscodeSettingsViewController()
    : table(std::make_shared<ui::StaticTable>()) {
    setTitle(text("Passcode Lock"));
}

// Pads rotate freely; phones stay in portrait.
unsigned KKPasscodeSettingsViewController::supportedInterfaceOrientations() const {
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad ? ui::OrientationMaskAll
                                                                     : ui::OrientationMaskPortrait;
}

void KKPasscodeSettingsViewController::viewDidLoad() {
    turnPasscodeCell = makeCell(turnPasscodeTag, true, true);
    turnPasscodeCell->setName("turnPasscode");
    // Selection style None would make the table ignore the row; it only must not light up.
    changePasscodeCell = makeCell(changePasscodeTag, true, true);
    changePasscodeCell->setName("changePasscode");
    // With tag 0 and no highlight, taps on the erase row do nothing; only its switch acts.
    eraseDataCell = makeCell(0, false, false);
    eraseDataCell->setName("eraseData");
    eraseDataCell->textLabel()->setText(text("Erase Data"));

    eraseDataSwitch = std::make_shared<ui::Switch>();
    eraseDataSwitch->setName("eraseDataSwitch");
    eraseDataSwitch->addAction(ui::ControlEvent::ValueChanged,
                               [this](ui::Control&) { eraseDataSwitchChanged(); });
    eraseDataCell->setAccessoryView(eraseDataSwitch);

    // The footer's attempt count is filled in once, here, so it shows attemptsAllowed as it was
    // when the view loaded.
    table->sections = {
        {"", {turnPasscodeCell, changePasscodeCell}, ""},
        {"",
         {eraseDataCell},
         withAttempts("Erase all content in the app after %d failed passcode attempts.")},
    };
    // The table keeps only a weak reference, so a selection after this controller is gone does
    // nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    table->onSelect = [weak](ui::TableViewCell& cell) {
        if (const auto self = std::static_pointer_cast<KKPasscodeSettingsViewController>(weak.lock())) {
            self->rowSelected(cell);
        }
    };
    tableView = ui::StaticTable::addGroupedTable(table, *view(), "passcodeSettingsTable");
}

void KKPasscodeSettingsViewController::viewWillAppear(bool) {
    if (const auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    // The flags are read from the keychain on each appearance, not reused from the last values
    // shown.
    readLockState();
    updateCells();
}

void KKPasscodeSettingsViewController::readLockState() {
    passcodeLockOn = KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey) == "YES";
    eraseDataOn = KKKeychain::getStringForKey(KKPasscodeLock::eraseDataOnKey) == "YES";
}

// While the lock is off, the change and erase rows are greyed and the switch is disabled, but the
// rows stay in the table.
void KKPasscodeSettingsViewController::updateCells() {
    const auto black = ui::Color::blackColor();
    const auto grey = ui::Color::grayColor();
    turnPasscodeCell->textLabel()->setText(text(passcodeLockOn ? "Turn Passcode Off" : "Turn Passcode On"));
    changePasscodeCell->textLabel()->setText(text("Change Passcode"));
    changePasscodeCell->textLabel()->setTextColor(passcodeLockOn ? black : grey);
    eraseDataCell->textLabel()->setTextColor(passcodeLockOn ? black : grey);
    eraseDataSwitch->setOn(eraseDataOn);
    eraseDataSwitch->setEnabled(passcodeLockOn);
    tableView->reloadData();
}

void KKPasscodeSettingsViewController::rowSelected(const ui::TableViewCell& cell) {
    // The same row turns the lock on (set mode) or off (turn-off mode, which needs the old
    // passcode), depending on the state read last.
    if (cell.tag() == turnPasscodeTag) {
        showEntryScreen(passcodeLockOn ? KKPasscodeViewController::modeTurnOff
                                       : KKPasscodeViewController::modeSet);
    } else if (cell.tag() == changePasscodeTag && passcodeLockOn) {
        showEntryScreen(KKPasscodeViewController::modeChange);
    }
}

void KKPasscodeSettingsViewController::showEntryScreen(unsigned mode) {
    // The entry screen holds this controller only weakly as its delegate.
    std::weak_ptr<KKPasscodeViewControllerDelegate> listener =
        std::static_pointer_cast<KKPasscodeSettingsViewController>(shared_from_this());
    auto entry = std::make_shared<KKPasscodeViewController>(mode, listener);
    auto container = std::make_shared<ui::NavigationController>(entry);
    container->setNavigationBarHidden(true);
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad) {
        container->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    }
    // Presents from the navigation controller when there is one, otherwise from this controller
    // itself.
    const auto navigation = navigationController();
    (navigation ? std::static_pointer_cast<ui::ViewController>(navigation) : shared_from_this())
        ->presentViewController(container, true);
}

void KKPasscodeSettingsViewController::eraseDataSwitchChanged() {
    // Turning erase off needs no confirmation and is written at once.
    if (!eraseDataSwitch->isOn()) {
        eraseDataOn = false;
        KKKeychain::setString("NO", KKPasscodeLock::eraseDataOnKey);
        return;
    }
    // Turning erase on leaves the switch showing on until the sheet is answered;
    // alertViewClickedButtonAtIndex then sets it to what was stored.
    std::weak_ptr<ui::AlertViewDelegate> listener =
        std::static_pointer_cast<KKPasscodeSettingsViewController>(shared_from_this());
    auto sheet = std::make_shared<ui::ActionSheet>(
        withAttempts("All data in this app will be erased after %d failed passcode attempts."), listener,
        text("Cancel"), text("Enable"), std::vector<std::string>{});
    sheet->showInView(*view());
}

void KKPasscodeSettingsViewController::alertViewClickedButtonAtIndex(ui::AlertView&, long buttonIndex) {
    // Any index other than 0, such as Cancel, writes "NO". For Enable with a successful write, the
    // result is true && true, so the switch stays on.
    const bool enable = buttonIndex == 0;
    // The switch shows what the keychain holds, so a write that failed leaves it off.
    eraseDataOn = KKKeychain::setString(enable ? "YES" : "NO", KKPasscodeLock::eraseDataOnKey) && enable;
    eraseDataSwitch->setOn(eraseDataOn, true);
}

// The entry screen calls this after storing settings; the lock's state is re-read before this
// controller's own delegate is told.
void KKPasscodeSettingsViewController::didSettingsChanged(KKPasscodeViewController&) {
    readLockState();
    updateCells();
    if (const auto listener = delegate.lock()) {
        listener->didSettingsChanged(*this);
    }
}
