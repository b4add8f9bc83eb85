#pragma once

#include "app/LandscapePermission.h"
#include "decks/CardSwipeRing.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TarotCard;
class TarotDeck;
namespace ui {
class BarButtonItem;
class Button;
class GestureRecognizer;
class ImageView;
class NavigationBar;
class TextView;
} // namespace ui

// The card viewer: one card's picture (upside down while reversed), its day or general text, up to
// three web bookmarks and, for a user deck, its guide editor. Swiping the picture shows the same
// card in the other installed decks; a tap shows it full screen. On iPhone a host pushes it and it
// pushes the full-screen card and the bookmark page itself; on iPad it sits in a host's detail pane
// and asks the host for those through notifications. Made per card; main thread only.
class CardDetailViewController : public ui::ViewController {
  public:
    // Set by the host before the viewer shows.
    std::shared_ptr<TarotCard> viewCard;
    std::shared_ptr<TarotDeck> deck;
    bool day = false;
    bool returnButton = false;

    std::shared_ptr<ui::ImageView> cardImageView;
    std::shared_ptr<ui::TextView> descriptionBox;
    std::shared_ptr<ui::NavigationBar> iPadNavBar;
    std::shared_ptr<ui::NavigationItem> iPadNavBarItem;
    std::shared_ptr<ui::Button> bookmarkIcon1;
    std::shared_ptr<ui::Button> bookmarkIcon2;
    std::shared_ptr<ui::Button> bookmarkIcon3;
    std::shared_ptr<ui::BarButtonItem> closeButton;
    std::shared_ptr<ui::BarButtonItem> editButton;
    std::shared_ptr<ui::BarButtonItem> saveEditsButton;
    std::shared_ptr<ui::BarButtonItem> cancelEditsButton;
    std::shared_ptr<ui::TextView> editTextBox;
    // Held while the iPad guide editor is open.
    foundation::ObserverToken appLeaving;

    std::shared_ptr<ui::GestureRecognizer> leftSwipeGestureRecognizer;
    std::shared_ptr<ui::GestureRecognizer> rightSwipeGestureRecognizer;
    std::unique_ptr<CardSwipeRing> ring;
    std::size_t viewedIndex = 0;
    bool imageInverted = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    void motionShakeEnded() override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void layoutScreenElements(ui::InterfaceOrientation orientation);
    void handleSingleTap();
    void leftSwipeScreen();
    void rightSwipeScreen();
    // Bookmark button 1, 2 or 3: always the viewed card's bookmarks.
    void cardHelpUrlButton(int number);
    void iPadDoneButton();
    void iPadEditCardGuide();
    void saveGuideEdits();
    void cancelGuideEdits();

    // The address of a bookmark when it may be opened (deck texts are outside input): an http or
    // https address, or the name of an HTML page in the card's deck folder, answered as that
    // file's address; none otherwise.
    static std::optional<std::string> bookmarkAddress(const std::string& bookmark,
                                                      const TarotDeck* deck = nullptr);

  private:
    void buildViews();
    void showRingEntry(std::size_t index, int direction);
    void applyPictureShadow();
    LandscapePermission landscape;
    void endGuideEditing();
    void writeTypedGuide();
    // The viewed card's guide as last written, in the ring and, while its picture shows, the text box.
    void showRewrittenGuide();
    const std::string& bookmark(int number) const;
};
