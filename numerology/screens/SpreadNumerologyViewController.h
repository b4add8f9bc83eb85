#pragma once

#include "numerology/screens/NumerologyTableViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>
#include <optional>
#include <vector>

class SpreadTemplate;
class UserSpread;

// The step between choosing a forecast spread and drawing its cards: the user gives the birth date
// and picks the day, week, month or year the forecast covers among those without a saved forecast
// spread of the same kind. Continue writes the start and the numerology into the spread and hands
// it on to the deck choice or the card picking, or, when card selection is skipped, draws the
// cards, saves the spread, writes the daily forecasts and opens the finished spread. Main thread
// only.
class SpreadNumerologyViewController : public NumerologyTableViewController,
                                       public ui::DeclaredScreenUse,
                                       public UserSpreadReceiver,
                                       public ui::PickerViewDataSource,
                                       public ui::PickerViewDelegate {
  public:
    static constexpr char cardPickingSegue[] = "numBeginTarotCardPicking";
    static constexpr char intuitiveDeckSegue[] = "toIntuitiveDeckSelectNumerology";
    static constexpr char deckMasterSegue[] = "NumerologyToDeckMaster";
    static constexpr char skipCardSelectionSegue[] = "skipCardSelectFromNumerology";
    static constexpr char spreadMasterSegue[] = "NumerologyToSpreadMaster";
    static constexpr char templatePreviewSegue[] = "toTemplatePreviewWithNum";

    std::shared_ptr<UserSpread> userSpread;
    std::shared_ptr<SpreadTemplate> spreadTemplate;
    foundation::DateFormatter dateFormatter =
        foundation::DateFormatter::withStyles(foundation::DateStyle::Long, foundation::DateStyle::None);
    std::optional<foundation::Date> dateOfBirth;
    std::optional<foundation::Date> forecastDate;
    std::vector<foundation::Date> forecastOptions;
    bool skipCardSelection = false;
    bool deckSelected = false;
    std::shared_ptr<ui::BarButtonItem> continueButton, doneButton;
    std::shared_ptr<ui::DatePicker> birthdatePicker;
    std::shared_ptr<ui::PickerView> forecastPicker;
    std::shared_ptr<ui::TableViewCell> birthdateCell, forecastCell;

    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }
    // A step of drawing a spread.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    void birthdateAction();
    void doneAction();
    void continueButtonSelect();
    void initForecastPickerOptions();
    static bool forecastSpreadExists(const std::vector<std::shared_ptr<UserSpread>>& spreads,
                                     foundation::Date forecastStarting);
    // The text of a start as the picker and the start row show it.
    std::string optionText(foundation::Date option) const;

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t) override {
        return forecastOptions.size();
    }
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t) override;
    void didSelectRow(ui::PickerView&, std::size_t row, std::size_t) override;
    double fontSizeForComponent(ui::PickerView&, std::size_t) override;

  private:
    void showBirthdatePicker();
    void showForecastPicker();
    // Take what an open picker shows, as Done does, and close it.
    void commitBirthdatePicker();
    void commitForecastPicker();
    void updateForecastCellDisplay();
    // Writes the start and the numerology into the spread; with card selection skipped also draws,
    // saves and writes the daily forecasts.
    void setUpSpread();
};
