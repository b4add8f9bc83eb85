#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/ViewController.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CardPile;
class TarotDeck;
namespace ui {
class BarButtonItem;
class Button;
class Label;
class NavigationBar;
class NavigationItem;
class PickerView;
} // namespace ui

// The event timing spread: the whole shuffled deck lies face down; after a time unit is chosen the
// user turns cards one at a time until card 10 appears, and the number of cards turned is how many
// units from now the event will happen. Main thread only.
class TarotEventTimingViewController : public ui::ViewController,
                                       public ui::DeclaredScreenUse,
                                       public ui::PickerViewDataSource,
                                       public ui::PickerViewDelegate,
                                       public ui::AlertViewDelegate {
  public:
    // The card whose appearance ends the spread.
    static constexpr unsigned eventCardID = 10;
    static constexpr double dealInterval = 0.02;

    CardPile* cardPile = nullptr;
    std::shared_ptr<TarotDeck> deck;
    std::vector<std::shared_ptr<ui::Button>> cardButtons;
    std::atomic<unsigned> cardCounter = 0;
    std::shared_ptr<ui::PickerView> timeScalePicker;
    std::shared_ptr<ui::NavigationBar> controlBar;
    std::shared_ptr<ui::NavigationItem> controlItem;
    std::shared_ptr<ui::BarButtonItem> doneButton;
    std::shared_ptr<ui::BarButtonItem> cancelButton;
    std::atomic<long> timescale = 0;

    // Title and message of the answer when card 10 is the `count`th card turned.
    static std::pair<std::string, std::string> answerForCount(unsigned count, long timescale,
                                                              foundation::Date now);
    // The moment `units` time units from `now`, in the unit's format; empty for "None".
    static std::string timeScaleAnswer(long timescale, unsigned units, foundation::Date now);

    // On iPad, once the answer is taken, it stays on the table under the cards with what the user
    // may do next.
    std::shared_ptr<ui::Label> answerHint;

    // A spread being drawn until its answer is taken.
    ui::ScreenUse screenUse() const override {
        return answerHint ? ui::ScreenUse::Reading : ui::ScreenUse::Working;
    }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void motionShakeEnded() override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void beginButtonSelected();
    void cancelButtonSelected();
    void cardSelected(ui::Button& card);

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t) override;
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t component) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  private:
    void createDeckSpreadView(ui::View& root);
    void dealCards();
    void showTimeScalePicker();
    void removeTimeScalePicker();
    void popUpAlertMessage(const std::string& title, const std::string& message);
    void returnToFirstScreen();
    void showAnswerHint();

    std::string answer;

    bool firstAppearance = true;
};
