/*
 * Lets the user type the question of a new spread, then routes the spread on. viewDidLoad finds
 * the template from the spread's type and deck, reads the skip and intuitive-deck settings once,
 * and builds a heading, a text box holding a prompt, and a Continue button. The first edit clears
 * the prompt and sets wasEdited. Continue copies the text into the spread only after such an edit,
 * then routes by stepAfterQuestion with the settings read at load. The spread must be set before
 * the view loads, since the template is found only then. On iPad each appearance previews the
 * template in the detail pane.
 */
#include "spreads/screens/SpreadQuestionViewController.h"

#include "app/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadTemplatePreViewController.h"

// There is no Question or Numerology entry: stepAfterQuestion never returns those steps, and route
// would do nothing for them.
const SpreadRouting::Segues SpreadQuestionViewController::segues{
    {SpreadRouting::Step::SpreadView, "skipCardSelectFromQuestion"},
    {SpreadRouting::Step::SpreadMaster, "QuestionToSpreadMaster"},
    {SpreadRouting::Step::CardPickingMaster, "QuestionToDeckMaster"},
    {SpreadRouting::Step::CardPicker, "toShuffledDeckFromQuestion"},
    {SpreadRouting::Step::IntuitiveDeck, "toIntuitiveDeckSelectQuestion"},
};

void SpreadQuestionViewController::viewDidLoad() {
    if (userSpread) {
        // Without a spread the template stays none. The title is then "Your Question", Continue
        // does nothing, and no preview is shown.
        spreadTemplate = SpreadTemplate::initWithDeck(userSpread->type, userSpread->deck);
    }
    skipCardSelection = UserDefaults::getSkipTarotCardSelection();
    deckSelected = skipCardSelection || !UserDefaults::getIntuitiveDeckSelection();
    wasEdited = false;
    // Heading at y 16, text box from y 48 to 188, button at y 200; all keep 20-point side margins
    // and widen with the view.
    setTitle(spreadTemplate ? spreadTemplate->title : "Your Question");

    ui::View& root = *view();
    const double width = root.bounds().width();
    auto heading =
        std::make_shared<ui::Label>(ui::Rect{20, 16, width - 40, 24}, "What would you ask the cards?");
    heading->setName("questionHeading");
    heading->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root.addSubview(heading);
    questionBox = std::make_shared<ui::TextView>(ui::Rect{20, 48, width - 40, 140});
    questionBox->setName("questionBox");
    questionBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    questionBox->setFont(ui::Font::system(17));
    questionBox->setText(promptText);
    questionBox->layer().cornerRadius = 8;
    questionBox->layer().borderWidth = 1;
    questionBox->layer().borderColor = ui::Color::lightGrayColor();
    auto self = std::dynamic_pointer_cast<SpreadQuestionViewController>(shared_from_this());
    // This screen is the text box's delegate, so the two editing callbacks below run for it.
    questionBox->setDelegate(self);
    root.addSubview(questionBox);
    continueButton = ui::Button::make(ui::ButtonType::System, ui::Rect{20, 200, width - 40, 44});
    continueButton->setName("continueButton");
    continueButton->setTitle("Continue");
    continueButton->setFont(ui::Font::boldSystem(18));
    continueButton->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    std::weak_ptr<ui::ViewController> weak = self;
    continueButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = std::dynamic_pointer_cast<SpreadQuestionViewController>(weak.lock())) {
            screen->continueButtonSelect();
        }
    });
    root.addSubview(continueButton);
}

void SpreadQuestionViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (DrawingScreens::isPad() && spreadTemplate) {
        performSegue("toTemplatePreviewWithQ", spreadTemplate);
    }
}

unsigned SpreadQuestionViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

void SpreadQuestionViewController::textViewDidBeginEditing(ui::TextView& view) {
    // The prompt is cleared on the first edit only. Text typed later is kept when editing starts
    // again.
    if (!wasEdited) {
        view.setText({});
        wasEdited = true;
    }
}

void SpreadQuestionViewController::textViewDidEndEditing(ui::TextView& view) {
    // Resigning first responder closes the keyboard when editing ends.
    view.resignFirstResponder();
}

void SpreadQuestionViewController::continueButtonSelect() {
    if (!userSpread || !spreadTemplate) {
        return;
    }
    // The keyboard is closed before the text is read and the screen leaves.
    questionBox->resignFirstResponder();
    if (wasEdited) {
        // An untouched prompt never becomes the question. A box cleared after an edit sets the
        // question to an empty string.
        userSpread->question = questionBox->text();
    }
    SpreadRouting::route(*this, segues, SpreadRouting::stepAfterQuestion(skipCardSelection, deckSelected),
                         userSpread, *spreadTemplate);
}

void SpreadQuestionViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    if (auto preview =
            std::dynamic_pointer_cast<SpreadTemplatePreViewController>(segue.destinationViewController())) {
        // The preview always gets this screen's template, whatever the sender holds; the return
        // keeps handOver away from it.
        preview->setTemplate(spreadTemplate);
        return;
    }
    SpreadRouting::handOver(segue, sender);
}
