#pragma once

#include "numerology/Astrology.h"
#include "numerology/NumerologyPeriodofYear.h"
#include "numerology/screens/NumerologyTableViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextFieldDelegate.h"
#include "spreads/TarotCardStats.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarotCard;
class UserSpread;

// The forecast of a date (today at first; another one on the date picker): the astrology of the
// date, the personal day, month and year and the period of the personal year, the tarot cards of
// the day and of the month from the saved forecast spreads, and the cards trending in the card
// statistics. Asks for the birth date and the name where a number needs them, offers to draw the
// forecast spreads that are missing, and opens the number texts and the cards. A search of an
// earlier date never shows its cards once the date has moved on. Main thread only.
class ForecastViewController : public NumerologyTableViewController,
                               public ui::AlertViewDelegate,
                               public ui::TextFieldDelegate {
  public:
    static constexpr char numerologyDetailSegue[] = "toNumerologyForecastDetail";
    static constexpr char cardSegue[] = "toForecastTarotCardView";
    static constexpr char drawingSegue[] = "toTarotForecastView";
    static constexpr char defaultDetailSegue[] = "ForecastDefaultDetail";
    static constexpr char currentTrendsSegue[] = "toCurrentCycleTrends";
    static constexpr char allTimeTrendsSegue[] = "toAllTimeTrends";
    static constexpr char eventTimingSegue[] = "toTarotEventTiming";
    static constexpr char timingGuideSegue[] = "toGuideToTiming";
    // iPad: the pages the card viewer asks its host for.
    static constexpr char bookmarkSegue[] = "toForecastBookmarkWebsite";
    static constexpr char fullScreenSegue[] = "toCardFullScreenForecast";
    enum Tag {
        ForecastDateCell = 1,
        DayNumerologyCell = 2,
        MonthNumerologyCell = 3,
        PeriodNumerologyCell = 4,
        YearNumerologyCell = 5,
        TodaysTarotCard = 6,
        MonthsTarotCard = 7,
        CurrentTrendsCell = 8,
        AllTimeTrendsCell = 9,
    };
    enum AlertTag { NameAlert = 4, DayOrWeekAlert = 6, YearAlert = 7 };

    foundation::Date forecastDate;
    std::optional<Astrology> astrology;
    std::optional<foundation::Date> dateOfBirth;
    std::string fullname;
    unsigned dayNumerology = 0, monthNumerology = 0, yearNumerology = 0;
    std::optional<NumerologyPeriodofYear> periodNumerology;
    std::shared_ptr<TarotCard> todayscard, monthscard;
    std::string selectedCard; // "Day" or "Month", the card last opened
    std::optional<std::vector<TarotCardStats>> trendsCurrentList, trendsAllTimeList;
    foundation::DateFormatter dateFormatter =
        foundation::DateFormatter::withStyles(foundation::DateStyle::Full, foundation::DateStyle::None);
    std::shared_ptr<ui::DatePicker> pickerView;
    bool datePickerForDoB = false;
    std::shared_ptr<ui::BarButtonItem> doneButton, helpButton;

    std::shared_ptr<ui::TableViewCell> forecastDateCell, astrologyCell, dayNumerologyCell,
        monthNumerologyCell, periodNumerologyCell, yearNumerologyCell, eventTimingCell, timingGuideCell,
        todaysTarotCard, monthsTarotCard, currentTrendsCell, allTimeTrendsCell;
    // Beside the card of the day: draws the spread of the week ahead, or asks which spread to draw.
    std::shared_ptr<ui::Button> forecastButton;
    std::shared_ptr<ui::ImageView> sunSignImage, moonPhaseImage, moonSignImage;
    std::shared_ptr<ui::Label> sunSignLabel, moonPhaseLabel, moonSignLabel;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    void setDisplayedDate(foundation::Date date);
    void setAstrologyDisplay(foundation::Date date);
    void setNumerologyDisplay();
    void setTarotForecastDisplay();
    void setTarotTrendsDisplay();
    void todaysCardSearchComplete(const std::any& object);
    void monthCardSearchComplete(const std::any& object);

    void helpButtonSelected();
    void dayOrWeekForecastButton();
    void enterFullName();
    void enterDateOfBirth();
    void displayDatePicker();
    void dateAction();
    void doneAction();

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    bool textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange,
                                         const std::string& replacement) override;

  private:
    void buildTable();
    void selectRow(int tag);
    void selectCard(int tag);
    void askForDayOrWeekSpread();
    // The card that `selectedCard` names.
    std::shared_ptr<TarotCard> shownCard() const;
    // iPad: the card viewer in the detail pane asks for its pages through notifications.
    void observeCardViewer();
    // Makes a new forecast spread of the template with the selected deck and leads to its drawing.
    void drawForecastSpread(unsigned templateID, foundation::Date startingOn);
    void showCard(const std::shared_ptr<ui::TableViewCell>& cell, const TarotCard& card);
    void showTrend(const std::shared_ptr<ui::TableViewCell>& cell,
                   const std::optional<std::vector<TarotCardStats>>& list, const std::string& detail);
    std::string numerologyHeader() const;
    using Handler = std::function<void(ForecastViewController&, const std::any&)>;
    void observe(const char* name, Handler handler);
    // The saved spreads and the statistics, followed while shown (and on iPad beside a detail).
    void observeStores();

    std::vector<foundation::ObserverToken> observers;
};
