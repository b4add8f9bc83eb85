#pragma once

#include "platform/foundation/ObserverToken.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

class TarotCard;
namespace ui {
class StoryboardSegue;
class ViewController;
} // namespace ui

// On iPad a spread in the detail pane cannot open what its taps ask for: it asks by notification
// for a card (the card viewer), the card's bookmark page or full-screen picture, or the text of a
// numerology entry, and the master screen beside it fills the pane through its own segues. Closing
// one brings back what lay under it: the card for its page and picture, the spread for the card and
// the number. Serves the spread master and the reader's desk. Observes from start() until stop() or
// its end. Main thread only.
class SpreadPaneRouter final {
  public:
    // Posted by a spread with the numerology entry tapped, and by the number's pane when it is done.
    static constexpr char numerologyRequested[] = "DayNumerologyRequested";
    static constexpr char numerologyClose[] = "DayNumerologyClose";

    // The master's segues into its detail pane.
    struct Segues {
        std::string spread;
        std::string card;
        std::string bookmark;
        std::string fullScreen;
        std::string numerology;
    };

    // The card open in the pane's viewer, if any.
    std::shared_ptr<TarotCard> selectedCard;

    void start(ui::ViewController& master, Segues segues);
    void stop();
    // Hands the pane the card, page address or numerology entry sent along its segue; answers
    // whether the segue led to one of those panes.
    bool prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) const;

  private:
    void observe(const char* name, std::weak_ptr<ui::ViewController> master,
                 void (*handler)(SpreadPaneRouter& router, ui::ViewController& master,
                                 const std::any& object));

    Segues segues;
    std::vector<foundation::ObserverToken> observers;
};
