/*
 * Holds the helpers the deck editor screens share. Table cells are reused per position. The deck
 * and suite name fields move into whichever cell shows them. Alerts close without telling anyone.
 * closeWhenUninstalled watches TarotDecks' uninstall notification and, when the notified deck's
 * folder matches the screen's, removes the screen from its navigation stack or empties the split
 * view's detail pane.
 */
#include "shop/editor/DeckEditorScreens.h"

#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <vector>

namespace DeckEditorScreens {

std::shared_ptr<ui::TableView> addTable(const std::shared_ptr<ui::View>& view,
                                        const std::shared_ptr<ui::TableViewDataSource>& dataSource,
                                        const std::shared_ptr<ui::TableViewDelegate>& delegate,
                                        const std::string& name) {
    return ui::TableView::addTo(*view, name, ui::TableViewStyle::Grouped, dataSource, delegate);
}

std::shared_ptr<ui::TableViewCell> cellAt(ui::TableView& table, ui::IndexPath indexPath,
                                          ui::TableViewCellStyle style) {
    // Because the identifier includes section and row, a dequeued cell was only ever used at this
    // same position, so callers need to reset only what varies there.
    std::string identifier = DeckBrowserScreens::cellIdentifier(indexPath.section, indexPath.row);
    if (auto cell = table.dequeueReusableCell(identifier)) {
        return cell;
    }
    // The style applies only when a cell is first made. A reused cell keeps the style it was
    // created with.
    return std::make_shared<ui::TableViewCell>(style, identifier);
}

std::shared_ptr<ui::TableViewCell> fieldCell(ui::TableView& table, ui::IndexPath indexPath,
                                             const std::shared_ptr<ui::TextField>& field) {
    auto cell = cellAt(table, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A shared field may sit in another cell after reuse. It is detached and placed again only
    // when it is not already in this cell, and its frame is reset because a move may have changed
    // it.
    if (field->superview() != cell->contentView()) {
        field->removeFromSuperview();
        field->setFrame({30, 7, 260, 30});
        cell->contentView()->addSubview(field);
    }
    return cell;
}

std::shared_ptr<ui::TextField> nameField(const std::string& name) {
    auto field = std::make_shared<ui::TextField>(ui::Rect{30, 7, 260, 30});
    field->setName(name);
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setTextAlignment(ui::TextAlignment::Center);
    return field;
}

void leadOn(ui::TableViewCell& cell, const std::string& title, bool centred) {
    cell.textLabel()->setText(title);
    cell.textLabel()->setTextAlignment(centred ? ui::TextAlignment::Center : ui::TextAlignment::Left);
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
}

void tell(const std::string& title, const std::string& message) {
    // The empty weak delegate means dismissing the alert calls back nothing.
    std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>{}, "OK",
                                    std::vector<std::string>{})
        ->show();
}

namespace {

// First pops back to the controller just below the screen, which also removes everything pushed
// above it. The root of a stack cannot be popped that way, so a root screen, or one outside any
// stack, falls through to the split view check.
void close(ui::ViewController& screen) {
    const auto navigation = screen.navigationController();
    if (navigation) {
        const auto& stack = navigation->viewControllers();
        const auto at = std::ranges::find_if(stack, [&screen](const auto& c) { return c.get() == &screen; });
        // Requiring at != begin keeps the root from being popped, since there is no controller
        // under it to return to.
        if (at != stack.end() && at != stack.begin()) {
            navigation->popToViewController(**(at - 1), true);
            return;
        }
    }
    const auto split = screen.splitViewController();
    // The detail pane holds the screen's navigation controller when it has one, so that is what
    // gets compared with the split's detail.
    const std::shared_ptr<ui::ViewController> pane =
        navigation ? std::shared_ptr<ui::ViewController>(navigation) : screen.shared_from_this();
    if (split && split->detailViewController() == pane) {
        split->showDetailViewController(nullptr);
    }
}

} // namespace

foundation::ObserverToken closeWhenUninstalled(ui::ViewController& screen,
                                               const std::shared_ptr<TarotDeck>& deck) {
    // Without a deck nothing is observed, and the empty token ends no observation when it goes.
    if (!deck) {
        return {};
    }
    // Only a weak reference is captured, so the observer does not keep the screen alive. A screen
    // already gone is skipped.
    std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
    return foundation::NotificationCenter::defaultCenter().addObserver(
        TarotDecks::deckUninstalledNotification,
        [weak, folder = deck->directory](const foundation::Notification& notification) {
            // The pointer form of any_cast returns null when the notification carries something
            // else, so such notifications are ignored.
            const auto* gone = std::any_cast<std::shared_ptr<TarotDeck>>(&notification.object);
            auto shown = weak.lock();
            if (shown && gone && *gone && (*gone)->directory == folder) {
                close(*shown);
            }
        });
}

} // namespace DeckEditorScreens
