/*
 * Shows the spread templates of one category on a one-column picker wheel, with the description of
 * the template on the wheel below it. viewDidLoad fills spreadList from the category and the
 * selected deck. The wheel's data source methods and templateOnWheel all read that list, and the
 * wheel's selected row indexes into it. "Reading >" makes a new user spread from the template on
 * the wheel and hands it to SpreadRouting, which picks the next step from the template's question
 * kind or from the two settings read at load. On iPad, each appearance and each turn of the wheel
 * segues to a preview of the template, and prepareForSegue tells the preview segue apart from the
 * routing segues.
 */
#include "spreads/screens/SpreadPickerViewController.h"

#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextView.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/UserSpreads.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadTemplatePreViewController.h"

// Each routing step is mapped to this screen's own storyboard segue. SpreadRouting::route does
// nothing for a step that is not in the map, so all seven steps are listed here.
const SpreadRouting::Segues SpreadPickerViewController::segues{
    {SpreadRouting::Step::Question, "toSpreadQuestion"},
    {SpreadRouting::Step::Numerology, "toSpreadNumerology"},
    {SpreadRouting::Step::SpreadView, "skipCardSelectToSpreadView"},
    {SpreadRouting::Step::SpreadMaster, "toSpreadMasterView"},
    {SpreadRouting::Step::IntuitiveDeck, "toIntuitiveDeckSelectAllSpreads"},
    {SpreadRouting::Step::CardPicker, "noQuestionSpread"},
    {SpreadRouting::Step::CardPickingMaster, "toDeckMasterView"},
};

void SpreadPickerViewController::viewDidLoad() {
    templatesManager = &SpreadTemplates::getInstance();
    // A category with no name gives an empty title, so the analytics screen is logged as "Spread
    // Picker: ".
    const std::string categoryTitle = templatesManager->getCategoryName(category).value_or(std::string());
    foundation::Analytics::shared().screen("Spread Picker: " + categoryTitle);
    deck = TarotDecks::getInstance().getSelectedDeck();
    // A category with no templates for this deck leaves the list empty: the wheel has no rows,
    // templateOnWheel returns none, and "Reading >" does nothing.
    spreadList = SpreadTemplates::getCategorySpreadTemplates(category, deck)
                     .value_or(std::vector<std::shared_ptr<SpreadTemplate>>());
    skipCardSelection = UserDefaults::getSkipTarotCardSelection();
    // deckSelected is false only when card selection is not skipped and the intuitive deck choice
    // is on. Only that case can lead to the intuitive deck step on iPhone.
    deckSelected = skipCardSelection || !UserDefaults::getIntuitiveDeckSelection();

    ui::View& root = *view();
    const ui::Rect bounds = root.bounds();
    // The screen serves as both the wheel's data source and its delegate. shared_from_this needs
    // the screen to be owned by a shared_ptr by the time its view loads.
    auto self = std::dynamic_pointer_cast<SpreadPickerViewController>(shared_from_this());
    spreadPicker = ui::PickerView::addTo(root, "spreadPicker", 216, self, self);
    // The text box starts 10 points under the 216-point wheel, with 20-point side margins, and
    // ends 64 points above the bottom. On a 768 by 1024 view it is 728 by 734.
    descriptionBox =
        std::make_shared<ui::TextView>(ui::Rect{20, 226, bounds.width() - 40, bounds.height() - 290});
    descriptionBox->setName("descriptionBox");
    descriptionBox->setEditable(false);
    descriptionBox->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    descriptionBox->setBackgroundColor(ui::Color::white(0.95));
    root.addSubview(descriptionBox);
    // The button's closure keeps only a weak reference, so a tap does nothing once the screen is
    // gone.
    std::weak_ptr<ui::ViewController> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Reading >", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto screen = std::dynamic_pointer_cast<SpreadPickerViewController>(weak.lock())) {
                screen->continueButtonSelect();
            }
        }));
}

void SpreadPickerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    descriptionBox->layer().cornerRadius = 8;
    descriptionBox->setFont(ui::Font::system(18));
    descriptionBox->setTextAlignment(ui::TextAlignment::Center);
    // The description is refreshed on every appearance, so it always matches the row the wheel
    // shows.
    showDescription();
    navigationItem()->setTitle(templatesManager->getCategoryName(category).value_or(std::string()));
}

void SpreadPickerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The template is sent as the segue's sender; prepareForSegue takes it out of the sender and
    // gives it to the preview.
    if (DrawingScreens::isPad() && templateOnWheel()) {
        performSegue("toSpreadTemplatePreview", templateOnWheel());
    }
}

unsigned SpreadPickerViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

ui::InterfaceOrientation SpreadPickerViewController::preferredInterfaceOrientationForPresentation() const {
    return DrawingScreens::preferredOrientation();
}

std::shared_ptr<SpreadTemplate> SpreadPickerViewController::templateOnWheel() const {
    // With no wheel yet the row is -1. Any row outside the list gives no template, so callers only
    // need to check for none.
    const long row = spreadPicker ? spreadPicker->selectedRowInComponent(0) : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= spreadList.size()) {
        return nullptr;
    }
    return spreadList[static_cast<std::size_t>(row)];
}

void SpreadPickerViewController::showDescription() {
    const auto spreadTemplate = templateOnWheel();
    descriptionBox->setText(spreadTemplate ? spreadTemplate->description : std::string());
}

void SpreadPickerViewController::continueButtonSelect() {
    const auto spreadTemplate = templateOnWheel();
    if (!spreadTemplate) {
        return;
    }
    foundation::Analytics::shared().screen("Spread: " + spreadTemplate->title);
    // Question kinds 1 and 2 lead to the question screen and kind 3 to numerology. Any other kind
    // uses the settings read when the screen loaded, not a fresh read. For example, kind 0 on
    // iPhone with selection skipped gives SpreadView, so route draws and saves the cards before
    // the segue.
    const SpreadRouting::Step step =
        spreadTemplate->question == 1 || spreadTemplate->question == 2 || spreadTemplate->question == 3
            ? SpreadRouting::stepForTemplate(spreadTemplate->question)
            : SpreadRouting::stepAfterQuestion(skipCardSelection, deckSelected);
    // A new user spread is built from the template and the deck on each tap and goes along the
    // segue as its sender.
    SpreadRouting::route(*this, segues, step, UserSpreads::createUsersSpread(*spreadTemplate, deck),
                         *spreadTemplate);
}

std::size_t SpreadPickerViewController::numberOfRowsInComponent(ui::PickerView&, std::size_t) {
    return spreadList.size();
}

std::string SpreadPickerViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    // Any row outside the list gets an empty title.
    return row < spreadList.size() ? spreadList[row]->title : std::string();
}

void SpreadPickerViewController::didSelectRow(ui::PickerView&, std::size_t, std::size_t) {
    // The description follows the wheel on every turn, and on iPad the preview is redrawn for the
    // new template.
    showDescription();
    if (DrawingScreens::isPad() && templateOnWheel()) {
        performSegue("toSpreadTemplatePreview", templateOnWheel());
    }
}

void SpreadPickerViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    if (auto preview =
            std::dynamic_pointer_cast<SpreadTemplatePreViewController>(segue.destinationViewController())) {
        // The pointer form of any_cast gives null when the sender holds anything but a template,
        // and the preview is then left as it was. The early return keeps preview segues away from
        // handOver.
        if (const auto* spreadTemplate = std::any_cast<std::shared_ptr<SpreadTemplate>>(&sender)) {
            preview->setTemplate(*spreadTemplate);
        }
        return;
    }
    // Any other segue gets the spread only when the sender holds a UserSpread; see
    // SpreadRouting::handOver.
    SpreadRouting::handOver(segue, sender);
}
