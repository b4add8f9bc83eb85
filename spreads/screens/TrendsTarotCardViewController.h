#pragma once

#include "platform/ui/ViewController.h"
#include "spreads/TarotCardStats.h"

#include <memory>

class TarotCard;
namespace ui {
class Button;
class ImageView;
class Label;
class NavigationBar;
class NavigationItem;
class TextView;
} // namespace ui

// One entry of the card statistics as a card page: the card's picture, when it was last drawn, how
// often, its general interpretation and its bookmarks. A tap on the picture opens the full-screen
// card; on iPad the tap and the bookmarks are announced to the hosting list, which shows them in
// the detail pane. Main thread only.
class TrendsTarotCardViewController final : public ui::ViewController {
  public:
    static constexpr const char* fullScreenSegue = "toCardFullScreenForecast";
    // On iPhone a bookmark opens its page over the card page, as in the card viewer.
    static constexpr const char* bookmarkSegue = "toCardInterpWebView";

    TarotCardStats cardStats;
    std::shared_ptr<TarotCard> card;
    std::shared_ptr<ui::ImageView> tarotCardImage;
    std::shared_ptr<ui::Label> dateLastSeenLabel;
    std::shared_ptr<ui::Label> appearancesCountLabel;
    std::shared_ptr<ui::TextView> cardDescriptionLabel;
    std::shared_ptr<ui::NavigationItem> iPadNavBar;
    std::shared_ptr<ui::Button> bookmarkIcon1;
    std::shared_ptr<ui::Button> bookmarkIcon2;
    std::shared_ptr<ui::Button> bookmarkIcon3;

    void setCardStats(const TarotCardStats& stats) { cardStats = stats; }

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void handleSingleTap();
    void bookmarkButton(int number);

  private:
    void layOut(ui::View& root);
    std::shared_ptr<ui::Button> makeBookmarkButton(ui::View& root, int number, const ui::Rect& frame);

    std::shared_ptr<ui::NavigationBar> iPadBar;
};
