#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"
#include "readings/TarotReadingObserver.h"
#include "readings/screens/ReadingBubbles.h"
#include "readings/screens/ReadingStatusButton.h"
#include "readings/screens/UIBubbleTableView.h"

#include <memory>
#include <optional>

class TarotReading;

// The client's screen of one online reading: the conversation with the reader as chat bubbles, and
// in the bar the one thing the reading's status asks of the client (a reply, a photo, the reading's
// page with its spreads) or a refresh. It refreshes an active reading when opened and when the
// client comes back from the reading's page, and redraws when the readings store reports a change.
// Main thread only.
class TarotReadingViewController final : public ui::ViewController, public TarotReadingObserver {
  public:
    static constexpr char toReadingWebView[] = "toReadingWebView";
    static constexpr char toClientResponseView[] = "toClientResponseView";
    static constexpr char toReadingImageView[] = "toReadingImageView";

    void setReading(std::shared_ptr<TarotReading> shown) { reading = std::move(shown); }
    const std::shared_ptr<TarotReading>& getReading() const { return reading; }

    std::shared_ptr<UIBubbleTableView> bubbleTable;
    std::shared_ptr<ui::BarButtonItem> replyButton;
    std::shared_ptr<ui::BarButtonItem> refreshButton;
    std::shared_ptr<ui::BarButtonItem> cameraButton;
    std::shared_ptr<ui::BarButtonItem> tarotButton;
    std::shared_ptr<ReadingBubbles> bubbles;

    void refreshReadingAction();
    void cameraSelectedAction();
    void tarotSpreadAction();
    // The right-hand button (and its guide, shown once) for the reading's status.
    void readingStateSubViewsNeeded();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    void readingHasUpdate(const std::shared_ptr<TarotReading>& updated) override;
    void readingHasNoUpdate(const std::shared_ptr<TarotReading>& unchanged) override;

  private:
    void makeButtons();
    bool isShown(const std::shared_ptr<TarotReading>& other) const;
    void redraw(bool scroll);
    // Asks the store for changes; answers whether the request went out.
    bool requestRefresh(bool withOverlay);
    void stopOverlay();

    std::shared_ptr<TarotReading> reading;
    std::weak_ptr<ui::ProgressOverlay> HUD;
    unsigned lastState = 0;
    ReadingStatusButton statusButton;
    bool iPhoneSpreadSubView = false;
    std::optional<foundation::ObserverToken> photoClosedToken;
};
