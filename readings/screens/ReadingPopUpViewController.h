#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "readings/TarotReadingObserver.h"
#include "readings/screens/ReadingBubbles.h"
#include "readings/screens/ReadingStatusButton.h"
#include "readings/screens/UIBubbleTableView.h"

#include <memory>

class ReadingPhotoViewController;
class TarotReading;
class TarotReadingResponseViewController;

// A modal window over whatever shows, for one reading. For a reading still being ordered (status
// 0) it takes the order's question: "Done" keeps the question and lets the order go on, "Cancel"
// backs out before anything is paid. For any other reading it is a compact conversation that
// offers what the status asks for (a reply, a photo, a new spread or the reading's page) and keeps
// the reading up to date. The caller takes it from the readings storyboard, wraps it in a navigation
// controller and presents it. Main thread only.
class ReadingPopUpViewController final : public ui::ViewController,
                                         public TarotReadingObserver,
                                         public ui::WebViewDelegate {
  public:
    // Posted (object none, the pop-up as sender) when the question of an order was given: the
    // order of the screen that presented this pop-up goes on, no other.
    static constexpr char closedNotification[] = "ReadingPopUpClosed";
    // Posted (object none, the pop-up as sender) when the question of an order was cancelled: the
    // order stops unpaid.
    static constexpr char cancelledNotification[] = "ReadingPopUpCancelled";
    // Posted (object the reading) whenever the window has gone.
    static constexpr char displayShuffledDeckNotification[] = "DisplayShuffledDeck";

    ReadingPopUpViewController();

    void setReading(std::shared_ptr<TarotReading> shown) { reading = std::move(shown); }
    const std::shared_ptr<TarotReading>& getReading() const { return reading; }

    std::shared_ptr<UIBubbleTableView> bubbleTable;
    std::shared_ptr<ReadingBubbles> bubbles;
    std::shared_ptr<ui::TextView> textBox;
    std::shared_ptr<ui::WebView> webView;
    std::shared_ptr<ui::BarButtonItem> doneButton;
    std::shared_ptr<ui::BarButtonItem> replyButton;
    std::shared_ptr<ui::BarButtonItem> cameraButton;
    std::shared_ptr<ui::BarButtonItem> tarotButton;

    void saveClientNewReadingQuestion();
    void cancelClientNewReadingQuestion();
    void closePopUpWindow();
    void openReplyView();
    void cameraSelectedAction();
    void tarotSpreadAction();
    void refreshReadingAction();
    void readingStateSubViewsNeeded();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    void readingHasUpdate(const std::shared_ptr<TarotReading>& updated) override;
    void readingHasNoUpdate(const std::shared_ptr<TarotReading>& unchanged) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoad(ui::WebView&, const std::string& error) override;

    // How long the refresh overlay stays when no answer ends it first.
    static constexpr double refreshOverlaySeconds = 2.0;

  private:
    void enterPrePurchaseQuestion();
    void displayChatwindow();
    void makeButtons();
    bool isShown(const std::shared_ptr<TarotReading>& other) const;
    void redraw();
    void startAnimation(const std::string& label, const std::string& body);
    void startAnimation(const std::string& label);
    void stopAnimation();
    ui::Rect chatFrame();

    std::shared_ptr<TarotReading> reading;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::shared_ptr<TarotReadingResponseViewController> readingReplyVC;
    std::shared_ptr<ReadingPhotoViewController> readingPhotoUploader;
    bool webLoaded = false;
    bool questionCancelled = false;
    unsigned lastState = 0;
    ReadingStatusButton statusButton;
};
