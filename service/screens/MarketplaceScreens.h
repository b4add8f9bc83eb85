#pragma once

#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class ReadingPopUpViewController;
class TarotReader;
class TarotReaders;
class TarotReading;

// What the marketplace's screens share: their tables, loading overlays and notices, the login
// dialog and the registration prompt of an order, and the question pop-up an order waits for.
// Main thread only.
class MarketplaceScreens final {
  public:
    MarketplaceScreens() = delete;

    static bool isPad();
    // A plain table named `name` filling the screen's view, with the screen as its data source and
    // delegate.
    template <class Screen>
    static std::shared_ptr<ui::TableView> addTable(const std::shared_ptr<Screen>& screen,
                                                   const std::string& name) {
        return ui::TableView::addTo(*screen->view(), name, ui::TableViewStyle::Plain, screen, screen);
    }
    // A bar button that calls `method` on the screen while it lives.
    template <class Screen>
    static std::shared_ptr<ui::BarButtonItem>
    barButton(const std::string& title, const std::shared_ptr<Screen>& screen, void (Screen::*method)()) {
        std::weak_ptr<Screen> weak = screen;
        return std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain,
                                                   [weak, method](ui::BarButtonItem&) {
                                                       if (auto self = weak.lock()) {
                                                           ((*self).*method)();
                                                       }
                                                   });
    }

    // What a list of the service's offers says while the service has not answered it; the list
    // loads again each time it is opened.
    static constexpr const char* unreachableHint =
        "The reading service cannot be reached just now.\nCheck your connection, then open this list again.";

    // "Updating Tarot Readers" over `view` while the readers' directory lists no one and a load is
    // under way; none otherwise. A screen asks again each time it shows: a guide shown over it
    // takes the overlay with it, and the list would read as empty once the guide closes.
    static std::shared_ptr<ui::ProgressOverlay> showReadersWait(ui::View& view,
                                                                const TarotReaders& directory);
    // A text-only notice over `view` that hides itself after `seconds`.
    static std::shared_ptr<ui::ProgressOverlay> showNotice(ui::View& view, const std::string& label,
                                                           const std::string& detail, double seconds);

    // "Login" / "Enter Email and Password:" with the stored e-mail, "Cancel" and "Login".
    static std::shared_ptr<ui::AlertView> showLoginDialog(std::weak_ptr<ui::AlertViewDelegate> delegate);
    // "Registration Required" with "Login", "Register" and "Cancel".
    static std::shared_ptr<ui::AlertView>
    showRegistrationRequired(std::weak_ptr<ui::AlertViewDelegate> delegate, const std::string& message);
    // "Your Question" with "OK": the reading is a conversation.
    static std::shared_ptr<ui::AlertView> showYourQuestion(std::weak_ptr<ui::AlertViewDelegate> delegate);
    // Stores what the login dialog holds as the account's credentials; false when a field is empty.
    static bool storeTypedCredentials(const ui::AlertView& loginDialog);

    // Presents the question pop-up of an order over `presenter`: a form sheet on iPad, over the
    // full screen on iPhone, without animation. The pop-up posts its outcome as the sender.
    static std::shared_ptr<ReadingPopUpViewController>
    presentQuestionPopUp(ui::ViewController& presenter, const std::shared_ptr<TarotReading>& reading);

    // The screen a segue's destination shows: the root of a navigation controller, else itself.
    static std::shared_ptr<ui::ViewController>
    contentOf(const std::shared_ptr<ui::ViewController>& destination);
    // Hands the reader to the destination of a segue that leads to one reader. A destination that
    // takes no reader would show empty: a fault of the wiring, logged as `missedHandOff`, which the
    // screens' tests fail on.
    static constexpr const char* missedHandOff = "A reader was handed on to a screen that shows no reader";
    static void handOnReader(const std::shared_ptr<ui::ViewController>& destination,
                             const std::shared_ptr<TarotReader>& reader);
};
