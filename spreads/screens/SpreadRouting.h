#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

class SpreadTemplate;
class UserSpread;
namespace ui {
class StoryboardSegue;
class ViewController;
} // namespace ui

// The next step of the drawing road after a template or a question is chosen, and how a spread is
// handed on to it. The pickers and the question screen route the same way; each names the step by
// a segue of its own. Stateless; main thread.
class SpreadRouting final {
  public:
    enum class Step {
        Question,          // the question screen
        Numerology,        // the forecast set-up
        SpreadView,        // the spread screen, cards drawn at once (iPhone)
        SpreadMaster,      // the iPad spread master, cards drawn at once
        IntuitiveDeck,     // the intuitive deck choice (iPhone)
        CardPicker,        // the card picker (iPhone)
        CardPickingMaster, // the iPad card-picking master
    };
    using Segues = std::map<Step, std::string>;

    SpreadRouting() = delete;

    // By the template's question kind and the two settings, read now.
    static Step stepForTemplate(unsigned questionKind);
    // After the question screen, with the settings it read when it loaded.
    static Step stepAfterQuestion(bool skipCardSelection, bool deckSelected);
    // Draws the cards and saves the spread when the step skips card selection, then performs the
    // step's segue with the spread as sender.
    static void route(ui::ViewController& source, const Segues& segues, Step step,
                      const std::shared_ptr<UserSpread>& spread, const SpreadTemplate& spreadTemplate);
    // Gives the destination the spread sent along: every screen of the road takes it; a spread
    // screen opens it as a new spread.
    static void handOver(ui::StoryboardSegue& segue, const std::any& sender);
};
