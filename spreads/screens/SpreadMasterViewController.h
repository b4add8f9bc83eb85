#pragma once

#include "spreads/screens/SpreadMasterPane.h"
#include "spreads/screens/SpreadPaneRouter.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class SpreadDeletion;
class SpreadTemplate;
class TarotCard;
namespace ui {
class BarButtonItem;
class TableViewCell;
} // namespace ui

// The iPad spread master: a table beside the spread screen with the spread's type and date, its
// question and notes (opening their editor), the readings or readers entry, and Save, Delete and
// Share. It routes the detail pane: a card, its bookmark page, its full-screen picture or a
// numerology text asked for by notification is shown there, and closing one brings back what was
// under it. Main thread only.
class SpreadMasterViewController : public SpreadMasterPane {
  public:
    bool newSpread = false;
    std::shared_ptr<SpreadTemplate> spreadTemplate;
    std::string readingSegue;
    std::shared_ptr<ui::TableViewCell> spreadTypeDateCell;
    std::shared_ptr<ui::TableViewCell> questionCell;
    std::shared_ptr<ui::TableViewCell> notesCell;
    std::shared_ptr<ui::TableViewCell> tarotReadingsCell;
    std::shared_ptr<ui::BarButtonItem> saveButton;
    std::shared_ptr<ui::BarButtonItem> trashButton;
    std::shared_ptr<ui::BarButtonItem> shareButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void motionShakeEnded() override;

    // Readers able to read the spread, as the readers directory last reported.
    std::size_t spreadReaderCount = 0;

    void loadTarotReadingCell();
    void saveSpreadButtonClicked();
    void shareButtonSelected();
    void trashSpreadButton();

  private:
    void leave();
    void followSpreadReaders();

    // The detail pane: the spread, or the card, page, picture or number it asked for.
    SpreadPaneRouter pane;
    std::shared_ptr<SpreadDeletion> deletion;
    std::shared_ptr<void> readersFollower;
};
