#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"
#include "readings/TarotReadingObserver.h"

#include <memory>
#include <string>

class TarotReading;

// The right-hand bar button of a screen that shows its client one reading (the conversation, and
// the pop-up over any screen): what the reading's status asks of the client (a reply, a photo, a new
// spread) with the guide that explains it the first time, or what the screen offers while the
// reader works and once the reading is complete; and the refresh, during which the bar offers
// nothing. Each such screen owns one and gives it its own buttons, so the statuses read the same on
// every screen. Main thread only.
class ReadingStatusButton final {
  public:
    // A screen's buttons; where one is null the bar's right side stays empty for its statuses.
    struct Buttons {
        std::shared_ptr<ui::BarButtonItem> reply;
        std::shared_ptr<ui::BarButtonItem> photo;
        std::shared_ptr<ui::BarButtonItem> newSpread;
        // While the reader has the reading: assigned, in progress, or replied to.
        std::shared_ptr<ui::BarButtonItem> readerAtWork;
        std::shared_ptr<ui::BarButtonItem> complete;
    };
    // The "Reply", "Photo" and tarot-icon buttons, each running the screen's own action.
    static std::shared_ptr<ui::BarButtonItem> makeReplyButton(ui::BarButtonItem::Action action);
    static std::shared_ptr<ui::BarButtonItem> makePhotoButton(ui::BarButtonItem::Action action);
    static std::shared_ptr<ui::BarButtonItem> makeTarotButton(ui::BarButtonItem::Action action);

    // Puts the status's button on the right of `screen`'s bar, and its guide over the screen when
    // the screen is on view.
    void show(ui::ViewController& screen, unsigned status, const Buttons& buttons);
    // Leaves the right of `screen`'s bar empty, with no guide to show.
    void clear(ui::ViewController& screen);
    // The guide of the status on show, once the screen is on view: presented earlier it would not
    // show, and it must not count as seen until it has.
    void showGuide(ui::ViewController& screen) const;

    // Asks the readings store for the reading's changes, the bar offering nothing while they come;
    // `asker` (the screen) hears the answer. Answers whether the request went out: it does not
    // without a login.
    static bool requestUpdate(ui::ViewController& screen, std::weak_ptr<TarotReadingObserver> asker,
                              const std::shared_ptr<TarotReading>& reading);
    // Tells the client that updates need a login.
    static void loginRequired();

  private:
    // The button a status shows and the help page of its first-time guide ("" for none).
    struct Choice {
        std::shared_ptr<ui::BarButtonItem> button;
        std::string guide;
    };
    static Choice choose(unsigned status, const Buttons& buttons);

    std::string guide;
};
