#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the table screens of numerology and forecasts share: a grouped table over the whole view
// whose rows the screen lays out in `table`, the navigation bar shown, the status bar hidden,
// portrait on iPhone and landscape on iPad, and the pickers that slide over the table's foot
// while the user picks a date or a year. Main thread only.
class NumerologyTableViewController : public ui::ViewController {
  public:
    std::shared_ptr<ui::TableView> tableView;

    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    static bool isPad();
    // The stored full name when it holds more than white space: a blank name is no name.
    static std::optional<std::string> storedFullName();

  protected:
    std::shared_ptr<ui::StaticTable> table = std::make_shared<ui::StaticTable>();

    // Makes the table (call from viewDidLoad) and lays its rows out from `table` on reloadTable().
    void makeTableView(const std::string& name);
    void reloadTable();
    // A row's cell: the style, title, tag and name, with a disclosure indicator and grey selection
    // when it leads somewhere.
    static std::shared_ptr<ui::TableViewCell> makeCell(ui::TableViewCellStyle style, std::string title,
                                                       int tag, bool leadsSomewhere, std::string name = {});

    // Performs the segue with the sender, for as long as this screen lives.
    std::function<void()> segueAction(std::string identifier, std::any sender = {});
    // A call of `method` on this screen for as long as it lives.
    template <typename Screen> std::function<void()> action(void (Screen::*method)()) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        return [weak, method] {
            if (auto screen = std::dynamic_pointer_cast<Screen>(weak.lock())) {
                ((*screen).*method)();
            }
        };
    }
    template <typename Screen>
    std::shared_ptr<ui::BarButtonItem> barButton(ui::BarButtonSystemItem item, void (Screen::*method)()) {
        return std::make_shared<ui::BarButtonItem>(item,
                                                   [run = action(method)](ui::BarButtonItem&) { run(); });
    }
    template <typename Screen>
    std::shared_ptr<ui::BarButtonItem> barButton(std::string title, void (Screen::*method)()) {
        return std::make_shared<ui::BarButtonItem>(std::move(title), ui::BarButtonItemStyle::Plain,
                                                   [run = action(method)](ui::BarButtonItem&) { run(); });
    }

    // Scrolls the table to its top and lays the picker over the foot of the screen, so that the
    // rows it edits stay in sight.
    void showPicker(const std::shared_ptr<ui::View>& picker);
    // Takes a shown picker away.
    template <typename Picker> void removePicker(std::shared_ptr<Picker>& picker) {
        if (picker) {
            picker->removeFromSuperview();
            picker.reset();
        }
    }
};
