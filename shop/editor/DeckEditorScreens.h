#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>

class TarotDeck;
namespace ui {
class TextField;
class View;
class ViewController;
} // namespace ui

// What the deck editor's screens share: their table cells, kept per position, the name fields of
// the deck and suite editors, the plain message alert, and closing a screen whose deck is gone.
namespace DeckEditorScreens {

// A grouped table named `name` filling `view`, with its data source and delegate.
std::shared_ptr<ui::TableView> addTable(const std::shared_ptr<ui::View>& view,
                                        const std::shared_ptr<ui::TableViewDataSource>& dataSource,
                                        const std::shared_ptr<ui::TableViewDelegate>& delegate,
                                        const std::string& name);

// The table's cell for a position ("Cells<section>r<row>"), made in `style` when there is none to reuse.
std::shared_ptr<ui::TableViewCell> cellAt(ui::TableView& table, ui::IndexPath indexPath,
                                          ui::TableViewCellStyle style = ui::TableViewCellStyle::Default);
// A cell holding `field` at x 30, y 7, 260 x 30 points of its content view.
std::shared_ptr<ui::TableViewCell> fieldCell(ui::TableView& table, ui::IndexPath indexPath,
                                             const std::shared_ptr<ui::TextField>& field);
// A name field: rounded, its text centred, Return closes the keyboard.
std::shared_ptr<ui::TextField> nameField(const std::string& name);
// A grey-selected row that leads on, its title centred or left-aligned.
void leadOn(ui::TableViewCell& cell, const std::string& title, bool centred);
// An alert with the title, the message and "OK", telling nobody when it closes.
void tell(const std::string& title, const std::string& message);
// Keeps `screen` only as long as `deck` is installed: once the deck is gone the screen leaves its
// navigation stack (with whatever lies over it), or, filling the detail pane, leaves the pane empty
// for the list beside it to fill. Observes until the token goes.
foundation::ObserverToken closeWhenUninstalled(ui::ViewController& screen,
                                               const std::shared_ptr<TarotDeck>& deck);

} // namespace DeckEditorScreens
