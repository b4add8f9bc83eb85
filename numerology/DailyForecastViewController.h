#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/GradientView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TarotCard;
class TarotDeck;

// The "Today's Forecast" pop-up: the day's card with its name and day text and the personal day
// number with its text, over a gradient, with one button that closes it. The application delegate
// presents it for the day's DailyForecastRecord. Built in code; main thread only.
class DailyForecastViewController : public ui::ViewController {
  public:
    struct ContentInset {
        double top = 0;
        double bottom = 0;
    };

    // The pop-up of a record; its deck is the registry's deck of the record's id (the built-in deck
    // for a deck no longer installed) and its card that deck's card of the record's card id.
    static std::shared_ptr<DailyForecastViewController> initWithForecast(const foundation::Json& forecast);
    // The pop-up without a record: empty labels and no picture.
    DailyForecastViewController();

    foundation::Json forecast = foundation::Json::object();
    std::shared_ptr<TarotDeck> deck;
    std::shared_ptr<TarotCard> card;
    ui::Color fontColor = ui::Color::whiteColor();
    std::shared_ptr<ui::View> contentView;
    std::shared_ptr<ui::GradientView> backgroundView;
    std::string dismissButtonTitle = "OK";
    std::shared_ptr<ui::Button> dismissButton;
    std::shared_ptr<ui::Toolbar> buttonBackground;
    ContentInset contentInset;

    const ui::Color& backgroundGradientTopColor() const { return topColor; }
    void setBackgroundGradientTopColor(const ui::Color& color);
    const ui::Color& backgroundGradientBottomColor() const { return bottomColor; }
    void setBackgroundGradientBottomColor(const ui::Color& color);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void didTapContinueButton();
    static bool shouldUseiPadLayout();

  private:
    void commonInit();
    void reloadButtonHeight();
    void displayTitle();
    void displayTarotCard();
    void displayNumerology();
    void layoutContent();
    std::shared_ptr<ui::Label> makeLabel(const std::string& name, const std::string& text,
                                         const ui::Font& font);
    std::shared_ptr<ui::Label> makeTextLabel(const std::string& name, const std::string& text);
    double textSize();

    ui::Color topColor;
    ui::Color bottomColor;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> cardImageView;
    std::shared_ptr<ui::Label> cardNameLabel;
    std::shared_ptr<ui::Label> cardTextLabel;
    std::shared_ptr<ui::Label> personalDayLabel;
    std::shared_ptr<ui::Label> dayTextLabel;
};
