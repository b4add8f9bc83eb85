#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/PopoverControllerDelegate.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/SpreadPaneRouter.h"

#include <memory>
#include <string>
#include <vector>

class ReadingBubbles;
class UIBubbleTableView;
class ClientAssignment;
class DeskEditorViewController;
class UserSpread;
namespace services {
struct HttpError;
} // namespace services
namespace ui {
class Button;
class Label;
class PopoverController;
class ProgressOverlay;
class TableView;
class TextView;
} // namespace ui

// The reader's screen of one client reading: its age, title, status, fee and question, the
// conversation with the client, and the actions its status and draft allow (reject, ask a
// question, send, close, earlier readings, synchronise the draft). Sends the reader's answers to
// the service and keeps the draft in step with the website each time it appears. On iPad it opens
// the interpretation, reply, question and rejection editors in a pop-over; on iPhone they are
// pushed. Main thread only.
class ClientReadingViewController final : public ui::ViewController,
                                          public ui::AlertViewDelegate,
                                          public ui::PopoverControllerDelegate {
  public:
    static constexpr char toClientSpreadiPhone[] = "toClientSpreadiPhone";
    static constexpr char toClientSpreadiPad[] = "toClientSpreadiPad";
    // On iPad, for a reading without a spread: the detail pane says so instead of showing the desk's hint.
    static constexpr char toClientNoSpreadiPad[] = "toClientNoSpreadiPad";
    static constexpr char previousClientReadings[] = "previousClientReadings";
    static constexpr char toAssignmentImageView[] = "toAssignmentImageView";
    static constexpr char toClientCardDetail[] = "toClientCardDetail";
    static constexpr char toClientCardWebsite[] = "toClientCardWebsite";
    static constexpr char toClientCardFullScreen[] = "toClientCardFullScreen";
    static constexpr char toClientNumerology[] = "toClientNumerology";

    // The actions of the reader's answers, by their request.
    enum Action : unsigned { Submit = 3, Reply = 4, Close = 5, Question = 6, Reject = 7 };
    // The tag of the choice among the reading's spreads.
    static constexpr long ChooseSpread = 20;

    std::shared_ptr<ClientAssignment> assignment;
    std::shared_ptr<UIBubbleTableView> bubbleTable;
    std::shared_ptr<ui::PopoverController> popoverVC;
    std::vector<std::shared_ptr<ui::Button>> controlButtons;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    // The spread on show: the newest one until the reader picks another.
    std::shared_ptr<UserSpread> spread;
    std::vector<std::shared_ptr<ClientAssignment>> previousReadings;
    // What the pop-over edits: 0 nothing, 1 interpretation, 2 reply, 6 question, 7 rejection.
    unsigned popOverEditPurpose = 0;
    std::shared_ptr<ui::Label> timeCreatedLabel;
    std::shared_ptr<ui::Label> feeLabel;
    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Label> spreadLabel;
    std::shared_ptr<ui::TextView> questionBox;
    std::shared_ptr<ui::Button> rejectControlButton;
    std::shared_ptr<ui::Button> questionControlButton;
    std::shared_ptr<ui::Button> sendControlButton;
    std::shared_ptr<ui::Button> closeControlButton;
    std::shared_ptr<ui::Button> previousControlButton;
    std::shared_ptr<ui::Button> syncControlButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    static std::size_t wordCount(const std::string& text);
    // "Free", or the reader's share of the price in dollars.
    static std::string feeText(unsigned credits);

    void loadControlButtons(bool withSync);
    void rejectReading();
    void requestQuestion();
    void sendResponseButtonAction();
    void closeReadingButtonAction();
    void previousReadingsButtonAction();
    // `tapped`: the reader asked for it (an overlay and a notice), else a silent synchronisation.
    void syncReadingWithWebsiteButtonAction(bool tapped);
    void sendReadingResponse(unsigned action);
    void composeReading();
    // The spread on show, or with several, a choice among them.
    void chooseSpread();

    void editButtoniPad();
    void displayPopOverTextEditor(const std::shared_ptr<DeskEditorViewController>& editor);
    void saveButton();
    void handleTextEditingPopoverClosure();

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

  private:
    void layOutHeader();
    void placeHeader();
    void showHeader();
    void redrawConversation();
    std::shared_ptr<ui::Button> makeControlButton(const char* name, const char* title,
                                                  void (ClientReadingViewController::*action)());
    void popUpAlertMessage(const std::string& title, const std::string& message, long tag);
    void openEditor(const std::shared_ptr<DeskEditorViewController>& editor, unsigned purpose);
    void parseResponse(const foundation::Json& answer, unsigned action, const std::string& sent);
    void failedToSubmit(unsigned action, const services::HttpError& failure);
    void setRightBarButton();
    // iPad in the split view: the spread takes the detail pane; otherwise it is pushed.
    bool showsSpreadInPane();
    std::size_t spreadCount() const;
    void showSpread();
    void syncButtonTapped() { syncReadingWithWebsiteButtonAction(true); }

    std::vector<foundation::ObserverToken> editorObservations;
    // iPad, while the screen shows: the client's spread in the detail pane, or the card, page,
    // picture or number it asked for.
    SpreadPaneRouter pane;
    std::shared_ptr<DeskEditorViewController> popoverEditor;
    std::shared_ptr<ReadingBubbles> bubbles;
    // The reader's answer on its way; another waits until it is answered.
    bool sending = false;
};
