/*
 * Runs the screen where a reader works on one client reading. It shows a header of labels and the
 * client's question, a chat table of the conversation, a row of at most four action buttons chosen
 * from the reading's status and draft length, and bar buttons for the spread or the editor. Most
 * button taps raise a confirmation alert; its OK, or the editor's Send for a question or
 * rejection, calls sendReadingResponse. That call looks up the action in deskActions and posts one
 * ServiceRequest, and parseResponse or failedToSubmit then updates the assignment, the store and
 * the screen. The sending flag blocks a second request and disables the buttons until a callback
 * clears it. On iPad editors open in a pop-over and spreads open in the detail pane; on iPhone
 * editors are pushed and report back through notifications, and the async callbacks hold the
 * screen only weakly.
 */
#include "readings/screens/ClientReadingViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/PopUps.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"
#include "readings/ReadingConversation.h"
#include "readings/screens/ClientSpreadViewController.h"
#include "readings/screens/PreviousReadingsTableViewController.h"
#include "readings/screens/QuestionRequestViewController.h"
#include "readings/screens/ReadingBubbles.h"
#include "readings/screens/ReadingImageViewController.h"
#include "readings/screens/RejectReasonViewController.h"
#include "service/AccountAlerts.h"
#include "service/ServiceRequest.h"
#include "spreads/UserSpread.h"

#include <cctype>
#include <cstdio>

namespace {

using ui::isPad;

// What each answer of the reader asks of the service and says of the outcome.
struct DeskAction {
    // The action code passed to sendReadingResponse; deskAction matches on it.
    unsigned action;
    // The service task named in the ServiceRequest, under the "clients" group.
    const char* task;
    // The status written to the assignment once the service answers "ok".
    unsigned newStatus;
    const char* successTitle;
    const char* successMessage;
    const char* failureTitle;
};

// One row per action that sendReadingResponse can send; a code with no row is ignored there.
constexpr DeskAction deskActions[] = {
    {3, "submit", 4, "Reading Submitted", "Website has received and forwarded your reading",
     "Reading Submission Failed"},
    {4, "reply", 6, "Reply Sent", "Website has received and forwarded your reply", "Sending Reply Failed"},
    {5, "close", 7, "Reading Closed", "Website has closed this reading", "Reading Close Failed"},
    {6, "question", 2, "Question Requested", "Website has received and forwarded your request",
     "Question Submit Failed"},
    {7, "reject", 10, "Reading Rejection", "Website received reading rejection and notified client.",
     "Reading Rejection Failed"},
};

// Linear search, since the table is tiny; returns the matching row, or null for an unknown code.
const DeskAction* deskAction(unsigned action) {
    for (const auto& entry : deskActions) {
        if (entry.action == action) {
            return &entry;
        }
    }
    return nullptr;
}

// The client's messages as the reader reads them, one to a line.
std::string messagesText(const std::string& text) {
    // Joins with a newline only between messages, so the result has no trailing break; text with
    // no messages gives an empty string.
    std::string joined;
    for (const auto& message : ReadingConversation::messageList(text)) {
        joined += (joined.empty() ? "" : "\n") + message;
    }
    return joined;
}

// Buttons sit in a band from y 20, each 64 wide and 80 tall; their x positions come from
// loadControlButtons.
constexpr double buttonY = 20;
constexpr double buttonWidth = 64;
constexpr double buttonHeight = 80;
// Header and question offsets assume the button band is present; placeHeader lifts everything when
// it is empty.
constexpr double headerTop = 104;
constexpr double questionTop = 150;
constexpr double questionHeight = 84;
// The chat table starts 6 points below the question box, at 240 before any lift.
constexpr double conversationTop = questionTop + questionHeight + 6;

} // namespace

// Defers to the app-wide orientation rule, so this screen turns the same way as the others.
unsigned ClientReadingViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

// Counts the starts of runs of word characters. Letters, digits, apostrophes and any byte of 0x80
// or above count, so a multibyte UTF-8 letter stays inside its word. For example, "it's a test!"
// gives 3.
std::size_t ClientReadingViewController::wordCount(const std::string& text) {
    std::size_t words = 0;
    bool inWord = false;
    for (unsigned char c : text) {
        const bool wordCharacter = std::isalnum(c) || c == '\'' || c >= 0x80;
        if (wordCharacter && !inWord) {
            ++words;
        }
        inWord = wordCharacter;
    }
    return words;
}

// A zero fee reads "Free"; otherwise credits are divided by 100 and scaled by 0.7. For example,
// 1000 credits gives 10.0 × 0.7, shown as "$7.00".
std::string ClientReadingViewController::feeText(unsigned credits) {
    if (credits == 0) {
        return "Free";
    }
    char text[32];
    // The buffer of 32 is ample for any unsigned amount in this format, and snprintf truncates
    // rather than overruns.
    std::snprintf(text, sizeof text, "$%.2f",
                  static_cast<double>(static_cast<float>(credits) / 100.0f) * 0.7);
    return text;
}

void ClientReadingViewController::viewDidLoad() {
    // Records the screen view before any layout work.
    foundation::Analytics::shared().screen("Client Reading");
    setTitle(assignment->firstname);
    // The newest spread is the one the reader is asked to read; the earlier ones stay in reach.
    spread =
        assignment->spreadlist && !assignment->spreadlist->empty() ? assignment->spreadlist->back() : nullptr;
    // The store's list for this client includes the reading shown here. It is removed so that the
    // Previous button and list hold only other readings, and only the first entry with the same
    // webid goes.
    previousReadings = ClientAssignments::getPreviousReadingsForClient(assignment->client);
    const auto self = std::find_if(previousReadings.begin(), previousReadings.end(),
                                   [&](const auto& other) { return other->webid == assignment->webid; });
    if (self != previousReadings.end()) {
        previousReadings.erase(self);
    }
    // The header views must exist before setRightBarButton and the later appear callbacks touch
    // them.
    layOutHeader();
    setRightBarButton();
    // Only iPhone listens for these notifications; on iPad the pop-over's Send calls saveButton,
    // which sends directly.
    if (!isPad()) {
        // The weak pointer keeps the notification centre from holding the screen alive; a
        // notification after the screen is gone does nothing.
        std::weak_ptr<ClientReadingViewController> weak =
            std::static_pointer_cast<ClientReadingViewController>(shared_from_this());
        auto& centre = foundation::NotificationCenter::defaultCenter();
        // The observation tokens are kept in editorObservations for the screen's lifetime.
        editorObservations.push_back(centre.addObserver(QuestionRequestViewController::SendSpreadQuestion,
                                                        [weak](const foundation::Notification&) {
                                                            if (auto screen = weak.lock()) {
                                                                screen->sendReadingResponse(Question);
                                                            }
                                                        }));
        editorObservations.push_back(centre.addObserver(RejectReasonViewController::SendReadingRejection,
                                                        [weak](const foundation::Notification&) {
                                                            if (auto screen = weak.lock()) {
                                                                screen->sendReadingResponse(Reject);
                                                            }
                                                        }));
    }
}

void ClientReadingViewController::layOutHeader() {
    // Creates every header view once. The frames are set later by placeHeader, and the text by
    // showHeader.
    ui::View& root = *view();
    // Each label is added to the root view as it is made, with a shared 14-point system font.
    const auto label = [&](const char* name, ui::TextAlignment alignment) {
        auto made = std::make_shared<ui::Label>();
        made->setName(name);
        made->setFont(ui::Font::system(14));
        made->setTextAlignment(alignment);
        root.addSubview(made);
        return made;
    };
    timeCreatedLabel = label("timeCreatedLabel", ui::TextAlignment::Left);
    feeLabel = label("feeLabel", ui::TextAlignment::Right);
    statusLabel = label("statusLabel", ui::TextAlignment::Left);
    spreadLabel = label("spreadLabel", ui::TextAlignment::Right);
    // Lets a long package title shrink down to 70% before it is cut off.
    spreadLabel->setAdjustsFontSizeToFitWidth(true);
    spreadLabel->setMinimumScaleFactor(0.7);
    questionBox = std::make_shared<ui::TextView>();
    questionBox->setName("questionBox");
    // Read-only: the question box shows the client's words and does not take edits.
    questionBox->setEditable(false);
    questionBox->setFont(ui::Font::system(14));
    questionBox->setBackgroundColor(ui::Color::white(0.95));
    root.addSubview(questionBox);

    // ReadingBubbles builds the chat table and its data source together from the assignment; both
    // are kept, so the data source lives as long as the table.
    std::tie(bubbleTable, bubbles) = ReadingBubbles::makeChatTable(assignment, {});
    std::weak_ptr<ClientReadingViewController> weak =
        std::static_pointer_cast<ClientReadingViewController>(shared_from_this());
    // A tapped picture goes to the image viewer as the segue's sender, and prepareForSegue reads
    // it back as a shared_ptr<ui::Image>.
    bubbles->onPictureTapped = [weak](const std::shared_ptr<ui::Image>& picture) {
        if (auto screen = weak.lock()) {
            screen->performSegue(toAssignmentImageView, picture);
        }
    };
    root.addSubview(bubbleTable);

    // Every control button is made here but not added to the view; loadControlButtons decides
    // which ones appear.
    rejectControlButton =
        makeControlButton("rejectControlButton", "Reject", &ClientReadingViewController::rejectReading);
    questionControlButton =
        makeControlButton("questionControlButton", "Question", &ClientReadingViewController::requestQuestion);
    sendControlButton = makeControlButton("sendControlButton", "Send",
                                          &ClientReadingViewController::sendResponseButtonAction);
    closeControlButton = makeControlButton("closeControlButton", "Close",
                                           &ClientReadingViewController::closeReadingButtonAction);
    previousControlButton = makeControlButton("previousControlButton", "Previous",
                                              &ClientReadingViewController::previousReadingsButtonAction);
    syncControlButton =
        makeControlButton("syncControlButton", "Sync", &ClientReadingViewController::syncButtonTapped);
}

void ClientReadingViewController::viewDidLayoutSubviews() {
    // Reflows the header on every layout pass, so rotation and size changes keep the frames in
    // step.
    placeHeader();
}

void ClientReadingViewController::placeHeader() {
    const ui::Size size = view()->bounds().size;
    // The header uses two columns split at mid-width, each with a 10-point margin.
    const double half = size.width / 2;
    // Without an action the header moves up into the buttons' band rather than leave it empty.
    const double lift = controlButtons.empty() ? headerTop - buttonY / 2 : 0;
    const double top = headerTop - lift;
    timeCreatedLabel->setFrame({{10, top}, {half - 10, 20}});
    feeLabel->setFrame({{half, top}, {half - 10, 20}});
    statusLabel->setFrame({{10, top + 22}, {half - 10, 20}});
    // The package title is long: it takes the line beside the status and whatever the status leaves.
    spreadLabel->setFrame({{90, top + 22}, {size.width - 100, 20}});
    questionBox->setFrame({{10, questionTop - lift}, {size.width - 20, questionHeight}});
    const double tableTop = conversationTop - lift;
    // The table fills the rest of the height and is clamped at zero, so a very short view never
    // gets a negative frame.
    bubbleTable->setFrame({{0, tableTop}, {size.width, std::max(0.0, size.height - tableTop)}});
}

std::shared_ptr<ui::Button>
ClientReadingViewController::makeControlButton(const char* name, const char* title,
                                               void (ClientReadingViewController::*action)()) {
    // The frame is a placeholder at x 0; loadControlButtons moves each shown button into its slot.
    auto button = ui::Button::make(ui::ButtonType::System, {{0, buttonY}, {buttonWidth, buttonHeight}});
    button->setName(name);
    button->setTitle(title);
    button->setFont(ui::Font::boldSystem(12));
    button->layer().cornerRadius = 8;
    button->layer().borderWidth = 1;
    button->layer().borderColor = ui::Color::rgb(0.55, 0.44, 0.7);
    std::weak_ptr<ClientReadingViewController> weak =
        std::static_pointer_cast<ClientReadingViewController>(shared_from_this());
    // The action is a member-function pointer, called on the screen only while it still exists.
    button->addAction(ui::ControlEvent::TouchUpInside, [weak, action](ui::Control&) {
        if (auto screen = weak.lock()) {
            ((*screen).*action)();
        }
    });
    return button;
}

void ClientReadingViewController::setRightBarButton() {
    std::weak_ptr<ClientReadingViewController> weak =
        std::static_pointer_cast<ClientReadingViewController>(shared_from_this());
    // Wraps a member function as a bar-item handler that holds the screen weakly.
    const auto call = [weak](void (ClientReadingViewController::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) {
                ((*screen).*method)();
            }
        };
    };
    const auto spreadButton = [&] {
        // The title is plural when the client has more than one spread, since chooseSpread then
        // offers a list.
        return std::make_shared<ui::BarButtonItem>(spreadCount() > 1 ? "Spreads" : "Spread",
                                                   ui::BarButtonItemStyle::Plain,
                                                   call(&ClientReadingViewController::chooseSpread));
    };
    if (isPad()) {
        // On iPad Edit is always present and opens the compose editor through editButtoniPad.
        std::vector<std::shared_ptr<ui::BarButtonItem>> items{std::make_shared<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Edit, call(&ClientReadingViewController::editButtoniPad))};
        // The detail pane shows the newest spread by itself; without one, or for an earlier spread,
        // the reader needs a way to the cards.
        if (spread && (!showsSpreadInPane() || spreadCount() > 1)) {
            items.push_back(spreadButton());
        }
        // The Return matters: the iPhone branches below would otherwise replace these items.
        navigationItem()->setRightBarButtonItems(std::move(items));
        return;
    }
    // On iPhone the spread view holds the compose button; a reading without a spread is written here.
    if (spread) {
        navigationItem()->setRightBarButtonItem(spreadButton());
        return;
    }
    // The Write button opens the editor chosen for the reading's status.
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Write", ui::BarButtonItemStyle::Plain, call(&ClientReadingViewController::composeReading)));
}

void ClientReadingViewController::viewWillAppear(bool) {
    // Buttons are rebuilt without Sync on each appearance; Sync comes back only after an
    // unreachable-server failure.
    loadControlButtons(false);
    showHeader();
    redrawConversation();
}

void ClientReadingViewController::showHeader() {
    // A reading with no start time is timed from a default-constructed Date.
    timeCreatedLabel->setText(
        MorvaneUtilities::getPastTimeSinceUTCString(assignment->started.value_or(foundation::Date())));
    spreadLabel->setText(assignment->package);
    statusLabel->setText(assignment->readingStatusString());
    feeLabel->setText(feeText(assignment->credits));
    // For status 5 the client's feedback is shown first, then the original question; otherwise
    // only the question is shown.
    questionBox->setText(assignment->status == 5
                             ? "Feedback Comments:\n" + messagesText(assignment->feedback) +
                                   "\n\nQuestion was:\n" + messagesText(assignment->question)
                             : messagesText(assignment->question));
}

bool ClientReadingViewController::showsSpreadInPane() {
    // The pane is used only on iPad inside a split view, and only if the storyboard has the iPad
    // spread segue.
    return isPad() && splitViewController() && hasSegue(toClientSpreadiPad);
}

std::size_t ClientReadingViewController::spreadCount() const {
    return assignment->spreadlist ? assignment->spreadlist->size() : 0;
}

void ClientReadingViewController::chooseSpread() {
    // With zero or one spread there is nothing to choose; showSpread still returns at once if
    // there is no spread.
    if (spreadCount() <= 1) {
        showSpread();
        return;
    }
    std::vector<std::string> titles;
    // Titles run from oldest to newest in spreadlist order, so title i maps to index i − 1, and
    // the last is marked "(Newest)".
    for (std::size_t i = 1; i <= spreadCount(); ++i) {
        titles.push_back("Spread " + std::to_string(i) + (i == spreadCount() ? " (Newest)" : ""));
    }
    auto sheet = std::make_shared<ui::ActionSheet>(
        "The Client's Spreads", std::static_pointer_cast<ClientReadingViewController>(shared_from_this()),
        "Cancel", "", std::move(titles));
    // The tag lets alertViewClickedButtonAtIndex tell a spread choice apart from the confirmation
    // alerts.
    sheet->setTag(ChooseSpread);
    sheet->showInView(*view());
}

void ClientReadingViewController::showSpread() {
    if (!spread) {
        return;
    }
    // The iPad segue fills the detail pane; the iPhone segue pushes a spread view that also gets
    // the assignment.
    performSegue(showsSpreadInPane() ? toClientSpreadiPad : toClientSpreadiPhone);
}

void ClientReadingViewController::viewDidAppear(bool) {
    // The pane is started with its segues before the first one runs, so prepareForSegue can hand
    // those segues to it.
    if (spread && showsSpreadInPane()) {
        pane.start(*this, {toClientSpreadiPad, toClientCardDetail, toClientCardWebsite,
                           toClientCardFullScreen, toClientNumerology});
        performSegue(toClientSpreadiPad);
    } else if (!spread && isPad() && splitViewController() && hasSegue(toClientNoSpreadiPad)) {
        performSegue(toClientNoSpreadiPad);
    }
    // A quiet sync on each appearance: with false, no overlay and no completion message are shown.
    syncReadingWithWebsiteButtonAction(false);
    // Opens on the newest message rather than the top of the conversation.
    bubbleTable->scrollToLastMessage();
}

void ClientReadingViewController::viewWillDisappear(bool) {
    // Stops the pane and clears any waiting overlay so neither outlives the visible screen.
    pane.stop();
    ui::ProgressOverlay::hideAllOn(*this, HUD);
}

void ClientReadingViewController::redrawConversation() {
    // The chat table reads from the same assignment, so reloading it picks up changed messages.
    bubbleTable->reloadData();
}

// Rebuilds the button row from scratch: the old buttons are removed from the view and the list is
// cleared first.
void ClientReadingViewController::loadControlButtons(bool withSync) {
    for (const auto& button : controlButtons) {
        button->removeFromSuperview();
    }
    controlButtons.clear();
    // The draft's word count decides, for statuses 3 and 5, whether Send is offered.
    const std::size_t words = wordCount(assignment->draft());
    const std::size_t cards = spread ? spread->cards.size() : 0;
    switch (assignment->status) {
    // Status 1 offers only Reject and Question.
    case 1:
        controlButtons = {rejectControlButton, questionControlButton};
        break;
    case 3:
        if (withSync) {
            controlButtons.push_back(syncControlButton);
        }
        // Send needs more than 30 words per card. For example, 3 cards need 91 words; with no
        // spread, one word is enough.
        if (words > 30 * cards) {
            controlButtons.push_back(sendControlButton);
        } else {
            controlButtons.push_back(rejectControlButton);
            controlButtons.push_back(questionControlButton);
        }
        break;
    case 5:
        if (withSync) {
            controlButtons.push_back(syncControlButton);
        }
        // In status 5 any non-empty draft can be sent as a reply.
        if (words >= 1) {
            controlButtons.push_back(sendControlButton);
        }
        // Close appears only when the feedback parses as a JSON array.
        if (ReadingConversation::convertJSONStringToArray(assignment->feedback)) {
            controlButtons.push_back(closeControlButton);
        }
        break;
    default:
        break;
    }
    // Previous is added last, so it always takes the rightmost slot.
    if (!previousReadings.empty()) {
        controlButtons.push_back(previousControlButton);
    }
    // Rows are indexed by button count. The switch adds at most three buttons and Previous one
    // more, so four is the most, and each row centres its buttons in a width of 320; for example,
    // two buttons sit at x 64 and 192.
    static const std::vector<std::vector<double>> positions = {
        {}, {128}, {64, 192}, {16, 128, 236}, {17, 91, 165, 239}};
    const auto& xs = positions[controlButtons.size()];
    for (std::size_t i = 0; i < controlButtons.size(); ++i) {
        controlButtons[i]->setFrame({{xs[i], buttonY}, {buttonWidth, buttonHeight}});
        // While a request is in flight every shown button is disabled, so a second tap cannot
        // start another send.
        controlButtons[i]->setEnabled(!sending);
        view()->addSubview(controlButtons[i]);
    }
    // The header is re-placed because an empty row lifts it and a non-empty row drops it back.
    placeHeader();
}

void ClientReadingViewController::popUpAlertMessage(const std::string& title, const std::string& message,
                                                    long tag) {
    auto alert = std::make_shared<ui::AlertView>(
        title, message, std::static_pointer_cast<ClientReadingViewController>(shared_from_this()), "Cancel",
        std::vector<std::string>{"OK"});
    alert->setTag(static_cast<int>(tag));
    alert->show();
}

void ClientReadingViewController::rejectReading() {
    // Rejection is offered only for statuses 1 and 3; other statuses ignore the tap.
    if (assignment->status == 1 || assignment->status == 3) {
        popUpAlertMessage("Reject Reading", "Are you sure you want to reject this reading?", Reject);
    }
}

void ClientReadingViewController::requestQuestion() {
    // The question editor's own Send posts SendSpreadQuestion on iPhone; on iPad saveButton sends
    // instead.
    auto editor = std::make_shared<QuestionRequestViewController>();
    openEditor(editor, Question);
}

void ClientReadingViewController::sendResponseButtonAction() {
    // In status 5 Send is a reply, which needs no length check.
    if (assignment->status == 5) {
        popUpAlertMessage("Send Reply?",
                          "Do you wish to reply to this client leaving it open for them to respond to you?",
                          Reply);
        return;
    }
    if (assignment->status != 3) {
        return;
    }
    // At least 60 words are required to submit, whatever the card count that made the button
    // appear.
    if (wordCount(assignment->draft()) < 60) {
        AccountAlerts::popUpAlertMessage("Reading too short",
                                         "Your reading doesn't contain enough text to be complete");
        return;
    }
    popUpAlertMessage("Send Reading?", "Are you sure your reading is ready to submit to your client?",
                      Submit);
}

void ClientReadingViewController::closeReadingButtonAction() {
    if (assignment->status == 5) {
        popUpAlertMessage(
            "Close Reading?",
            "Do you really want to close this reading, preventing further replies from the client?", Close);
    }
}

void ClientReadingViewController::previousReadingsButtonAction() {
    performSegue(previousClientReadings);
}

void ClientReadingViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    if (alert.tag() == ChooseSpread) {
        // Converts the tapped index into a spreadlist index; Cancel and any out-of-range index
        // leave the current spread alone.
        const long chosen = buttonIndex - alert.firstOtherButtonIndex();
        if (buttonIndex != alert.cancelButtonIndex() && chosen >= 0 &&
            static_cast<std::size_t>(chosen) < spreadCount()) {
            // The chosen spread becomes the current one, so prepareForSegue hands it to the spread
            // view.
            spread = (*assignment->spreadlist)[static_cast<std::size_t>(chosen)];
            showSpread();
        }
        return;
    }
    // Index 0 is taken as the Cancel button given to popUpAlertMessage, so only OK goes on.
    if (buttonIndex == 0) {
        return;
    }
    const unsigned tag = static_cast<unsigned>(alert.tag());
    // Every confirmed action except Reject is sent at once with the alert's tag as the action
    // code.
    if (tag != Reject) {
        sendReadingResponse(tag);
        return;
    }
    // A rejection first needs the reader's reason, so an explanatory alert is shown and the
    // rejection editor is opened; the send happens when that editor's Send is used.
    AccountAlerts::popUpAlertMessage(
        "Rejecting this Reading",
        "Please give the client a personal message stating why you are declining to read their spread.");
    openEditor(std::make_shared<RejectReasonViewController>(), Reject);
}

void ClientReadingViewController::openEditor(const std::shared_ptr<DeskEditorViewController>& editor,
                                             unsigned purpose) {
    // The editor writes into the same assignment, so the draft it saves is visible here.
    editor->assignment = assignment;
    if (!isPad()) {
        if (auto navigation = navigationController()) {
            // On iPhone the editor is pushed; without a navigation controller nothing opens.
            navigation->pushViewController(editor, true);
        }
        return;
    }
    std::weak_ptr<ClientReadingViewController> weak =
        std::static_pointer_cast<ClientReadingViewController>(shared_from_this());
    const auto save = [weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock()) {
            screen->saveButton();
        }
    };
    // A question or rejection is sent when the editor closes, so its button reads Send; any other
    // text is only saved.
    const bool sends = purpose == Question || purpose == Reject;
    navigationItem()->setRightBarButtonItem(
        sends ? std::make_shared<ui::BarButtonItem>("Send", ui::BarButtonItemStyle::Plain, save)
              : std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Save, save));
    // The purpose must be set before the pop-over opens, because saveButton reads it to decide
    // whether to send.
    popOverEditPurpose = purpose;
    displayPopOverTextEditor(editor);
}

void ClientReadingViewController::composeReading() {
    if (auto editor = DeskEditorViewController::editorForStatus(assignment)) {
        // The purpose is 2 for status 5 and 1 otherwise. If editorForStatus gives no editor,
        // nothing opens.
        openEditor(editor, assignment->status == 5 ? 2 : 1);
    }
}

void ClientReadingViewController::editButtoniPad() {
    // The iPad Edit item uses the same path as the iPhone Write button.
    composeReading();
}

void ClientReadingViewController::displayPopOverTextEditor(
    const std::shared_ptr<DeskEditorViewController>& editor) {
    // Kept so that saveButton can read the editor's text before the pop-over is torn down.
    popoverEditor = editor;
    popoverVC = std::make_shared<ui::PopoverController>(editor);
    // The content size is fixed at 1024 × 320.
    popoverVC->setPopoverContentSize({1024, 320});
    popoverVC->setDelegate(std::static_pointer_cast<ClientReadingViewController>(shared_from_this()));
    // The editor's Save or Send is the bar's right button, beside the pop-over: it keeps its taps.
    const auto navigation = navigationController();
    if (navigation) {
        // Forces the bar to lay out so the right item's view exists and is in a window before the
        // pop-over anchors to it.
        navigation->navigationBar()->layoutIfNeeded();
    }
    const auto item = navigationItem()->rightBarButtonItem();
    if (item && item->view() && item->view()->window()) {
        // The Save or Send item stays tappable while the pop-over is up; a tap elsewhere dismisses
        // it.
        popoverVC->setPassthroughViews({item->view()});
        popoverVC->presentFromBarButtonItem(*item, true);
        return;
    }
    ui::View& root = *view();
    // Fallback anchor: a 44 × 1 strip at the top-right of the view, used when the bar item has no
    // visible view.
    popoverVC->presentFromRect({{root.bounds().size.width - 44, 0}, {44, 1}}, root, true);
}

void ClientReadingViewController::saveButton() {
    // The purpose is captured first, because handleTextEditingPopoverClosure resets it to 0.
    const unsigned purpose = popOverEditPurpose;
    // The question and rejection are sent from here on iPad, as their own Send does on iPhone.
    if (popoverEditor && (purpose == Question || purpose == Reject)) {
        // The text is copied before dismissal, so it survives the editor being released.
        assignment->outgoingMessage = popoverEditor->text();
    }
    if (popoverVC) {
        popoverVC->dismiss(true);
    }
    handleTextEditingPopoverClosure();
    if (purpose == Question || purpose == Reject) {
        // Sent only after the screen is restored, so the reloaded buttons and overlay appear on
        // the rebuilt screen.
        sendReadingResponse(purpose);
    }
}

void ClientReadingViewController::popoverControllerDidDismissPopover(ui::PopoverController&) {
    // A dismissal by tapping outside the pop-over restores the screen the same way, but never
    // sends.
    handleTextEditingPopoverClosure();
}

void ClientReadingViewController::handleTextEditingPopoverClosure() {
    popoverVC.reset();
    popoverEditor.reset();
    // Brings back the normal bar items in place of the editor's Save or Send.
    setRightBarButton();
    showHeader();
    redrawConversation();
    loadControlButtons(false);
    // Clears the purpose last, so a later dismissal cannot be taken as a pending send.
    popOverEditPurpose = 0;
}

void ClientReadingViewController::syncReadingWithWebsiteButtonAction(bool tapped) {
    if (tapped) {
        // The waiting overlay appears only for a tapped sync; the automatic sync runs silently.
        ui::ProgressOverlay::showWaitingOn(
            *view(), HUD, "Syncing Reading",
            "This does not send anything to the client! It only syncronises your work, on "
            "this reading, between the app and website");
    }
    std::weak_ptr<ClientReadingViewController> weak =
        std::static_pointer_cast<ClientReadingViewController>(shared_from_this());
    ClientAssignments::syncReadingWithWebsite(
        assignment,
        [weak, tapped](bool updated) {
            // Each callback first checks that the screen still exists, and does nothing otherwise.
            auto screen = weak.lock();
            if (!screen) {
                return;
            }
            ui::ProgressOverlay::hideAllOn(*screen, screen->HUD);
            // The screen is redrawn only when the sync changed the reading, which spares a reload
            // on every appearance.
            if (updated) {
                screen->showHeader();
                screen->redrawConversation();
                screen->bubbleTable->scrollToLastMessage();
                screen->loadControlButtons(false);
            }
            if (tapped) {
                PopUps::showHUDCompleteWithMessage("Website in sync with App");
            }
        },
        [weak](const std::string& message, bool unreachable) {
            auto screen = weak.lock();
            if (!screen) {
                return;
            }
            ui::ProgressOverlay::hideAllOn(*screen, screen->HUD);
            // Other failures show only the service's message; the Sync button is not offered for
            // them.
            if (!unreachable) {
                PopUps::showHUDErrorWithMessage(message);
                return;
            }
            AccountAlerts::popUpAlertMessage(
                "Website Unreachable", "Your work has been saved on this device but, due to the server being "
                                       "unreachable, it was not "
                                       "sync-ed with the website. Check internet connection and try again");
            // An unreachable server brings back the Sync button, for statuses 3 and 5, so the
            // reader can retry.
            screen->loadControlButtons(true);
        });
}

void ClientReadingViewController::sendReadingResponse(unsigned action) {
    const DeskAction* entry = deskAction(action);
    // Unknown actions and any call while a request is in flight are ignored, so two requests never
    // overlap.
    if (!entry || sending) {
        return;
    }
    // A question or rejection travels as its own message; the interpretation draft stays as it is.
    const bool ownMessage = action == Question || action == Reject;
    // A missing outgoing message is sent as an empty string, and addIfNotEmpty then leaves the
    // field out.
    const std::string message = ownMessage ? assignment->outgoingMessage.value_or("") : assignment->draft();
    // Text that does not fit one service message is refused before anything is sent, with that
    // action's failure title.
    if (!ServiceRequest::fitsInOneMessage(message)) {
        AccountAlerts::popUpAlertMessage(entry->failureTitle, ServiceRequest::tooLongText(message));
        return;
    }
    ServiceRequest request("clients", entry->task);
    request.add("readingID", static_cast<long long>(assignment->webid)).addIfNotEmpty("message", message);
    ui::ProgressOverlay::showWaitingOn(*view(), HUD, "Contacting Server",
                                       "Please wait while your device syncs your readings with the website");
    // Set before the buttons are rebuilt, so they come back disabled.
    sending = true;
    loadControlButtons(false);
    std::weak_ptr<ClientReadingViewController> weak =
        std::static_pointer_cast<ClientReadingViewController>(shared_from_this());
    request.send(
        [weak, action, message](const foundation::Json& answer) {
            if (auto screen = weak.lock()) {
                screen->sending = false;
                screen->parseResponse(answer, action, message);
            }
        },
        [weak, action](const services::HttpError& failure) {
            if (auto screen = weak.lock()) {
                screen->sending = false;
                screen->failedToSubmit(action, failure);
            }
        },
        [weak] {
            if (auto screen = weak.lock()) {
                screen->sending = false;
                ui::ProgressOverlay::hideAllOn(*screen, screen->HUD);
                screen->loadControlButtons(false);
            }
        });
}

void ClientReadingViewController::parseResponse(const foundation::Json& answer, unsigned action,
                                                const std::string& sent) {
    // Safe to dereference: this is reached only from sendReadingResponse, which already checked
    // the code.
    const DeskAction& entry = *deskAction(action);
    ui::ProgressOverlay::hideAllOn(*this, HUD);
    // Any status but "ok" is shown as the service's error, and the assignment is left unchanged.
    if (ServiceRequest::status(answer) != "ok") {
        AccountAlerts::popUpAlertMessage(entry.failureTitle, ServiceRequest::error(answer));
        loadControlButtons(false);
        return;
    }
    // The new status is set before the fields below, so showHeader and the buttons reflect it.
    assignment->status = entry.newStatus;
    const auto text = [&](const char* key) {
        return foundation::jsonText(foundation::jsonMember(answer, key));
    };
    if (action == Submit) {
        // A submission keeps the sent draft as the delivered interpretation.
        assignment->interpretation = sent;
    } else if (action == Reply || action == Close) {
        assignment->additional = text("additional");
    } else if (action == Question || action == Reject) {
        assignment->preamble = text("preamble");
        // The question or rejection text has been delivered, so it is cleared to stop it being
        // sent again.
        assignment->outgoingMessage.reset();
    }
    if (action != Question && action != Reject) {
        // The saved draft is dropped after a submit, reply or close; for a question or rejection
        // the interpretation draft is kept.
        assignment->saved.reset();
    }
    // Written to the store before the redraw, so other screens read the updated reading.
    ClientAssignments::update(*assignment);
    showHeader();
    // After a rejection the conversation is not redrawn.
    if (action != Reject) {
        redrawConversation();
        // The word just sent ends the conversation: it is brought into view, not left below it.
        bubbleTable->scrollToLastMessage();
    }
    AccountAlerts::popUpAlertMessage(entry.successTitle, entry.successMessage);
    loadControlButtons(false);
}

void ClientReadingViewController::failedToSubmit(unsigned action, const services::HttpError& failure) {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
    // The service's refusal text is preferred; without one, a generic message is shown, and for a
    // rejection it leaves out the connection hint.
    const auto refusal = ServiceRequest::refusalText(failure);
    AccountAlerts::popUpAlertMessage(deskAction(action)->failureTitle,
                                     refusal ? *refusal
                                     : action == Reject
                                         ? "Please try again later..."
                                         : "Internet connection error. Please try again later...");
    loadControlButtons(false);
}

void ClientReadingViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    // The pane handles its own segues first and ends the preparation when it takes one.
    if (pane.prepareForSegue(segue, sender)) {
        return;
    }
    if (auto viewer = ReadingImageViewController::viewerIn(destination)) {
        // Only a picture passed as a shared_ptr<ui::Image> sender is shown; other senders leave
        // the viewer untouched.
        if (const auto* picture = std::any_cast<std::shared_ptr<ui::Image>>(&sender)) {
            viewer->setImage(*picture);
            viewer->setName(assignment->firstname);
        }
        return;
    }
    if (auto spreadView = std::dynamic_pointer_cast<ClientSpreadViewController>(destination)) {
        spreadView->userSpread = spread;
        // Only the iPhone spread view gets the assignment, since on iPhone it holds the compose
        // button; the iPad pane gets the cards alone.
        spreadView->assignment = segue.identifier() == toClientSpreadiPhone ? assignment : nullptr;
    } else if (auto previous = std::dynamic_pointer_cast<PreviousReadingsTableViewController>(destination)) {
        // Passes the list built in viewDidLoad, which already leaves out the reading shown here.
        previous->previousReadings = previousReadings;
    }
}
