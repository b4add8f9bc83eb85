/*
 * Builds the daily forecast pop-up in code from one forecast record. initWithForecast looks up the
 * deck and card by the record's ids. loadView makes the gradient background, the content view and
 * a bottom bar with the dismiss button, then adds the title, card and numerology labels.
 * viewWillLayoutSubviews sizes the bar and places each label, with fixed frames on iPad and
 * width-based frames on iPhone. The record, deck and card are read only while the labels are made,
 * so they must be set before the view loads.
 */
#include "numerology/DailyForecastViewController.h"

#include "app/PreferenceKeys.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using foundation::Json;

namespace {

constexpr char titleText[] = "Today's Forecast";

// Shrinks (never grows) a many-line label to the height its text needs.
void fitHeight(ui::Label& label) {
    const ui::Rect frame = label.frame();
    // For example, a 178-high box whose text needs 120 becomes 120 high, while text needing 300
    // keeps 178.
    const double needed = label.sizeThatFits({frame.width(), frame.height()}).height;
    label.setFrame({frame.x(), frame.y(), frame.width(), std::min(needed, frame.height())});
}

std::string recordText(const Json& record, const char* key) {
    return foundation::jsonText(foundation::jsonMember(record, key));
}

} // namespace

std::shared_ptr<DailyForecastViewController>
DailyForecastViewController::initWithForecast(const Json& forecast) {
    auto controller = std::make_shared<DailyForecastViewController>();
    controller->forecast = forecast;
    // The deck and card ids are read as integers from the record, and the card is made within the
    // looked-up deck.
    const auto deckID =
        static_cast<unsigned>(foundation::jsonInteger(foundation::jsonMember(forecast, kMorvaneTarotDeckID)));
    controller->deck = TarotDecks::getInstance().getDeckWithID(deckID);
    controller->card = TarotCard::initWithCardID(
        controller->deck, foundation::jsonInteger(foundation::jsonMember(forecast, kMorvaneTarotCardID)));
    return controller;
}

DailyForecastViewController::DailyForecastViewController() {
    commonInit();
}

void DailyForecastViewController::commonInit() {
    setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    // These are the default ends of the background gradient; the setters below can replace them
    // before or after the view exists.
    topColor = ui::Color::hsb(0.084, 0.550781, 0.832031);
    bottomColor = ui::Color::hsb(0.1008, 0.90625, 0.566406);
}

void DailyForecastViewController::setBackgroundGradientTopColor(const ui::Color& color) {
    topColor = color;
    // Before loadView there is no gradient view, so the colour is only stored and takes effect
    // when loadView builds it.
    if (backgroundView) {
        backgroundView->setColors({topColor, bottomColor});
    }
}

void DailyForecastViewController::setBackgroundGradientBottomColor(const ui::Color& color) {
    bottomColor = color;
    if (backgroundView) {
        backgroundView->setColors({topColor, bottomColor});
    }
}

// The iPhone's boxes are laid out down a tall screen: held sideways, the day's text would have no
// room at all, so the pop-up stands upright over whatever lies under it.
unsigned DailyForecastViewController::supportedInterfaceOrientations() const {
    return shouldUseiPadLayout() ? ui::ViewController::supportedInterfaceOrientations()
                                 : ui::OrientationMaskPortrait;
}

bool DailyForecastViewController::shouldUseiPadLayout() {
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;
}

void DailyForecastViewController::loadView() {
    const ui::Rect bounds = ui::Screen::main().bounds();
    const unsigned fill = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    auto root = std::make_shared<ui::View>(bounds);
    root->setAutoresizingMask(fill);

    // Order matters here: contentView is made before any label because makeLabel adds to it, and
    // setView comes before the display steps because textSize reads the view's bounds. The closing
    // viewWillLayoutSubviews gives the bar and the labels their first frames, since they are made
    // without any.
    backgroundView = std::make_shared<ui::GradientView>(root->bounds());
    backgroundView->setName("backgroundView");
    backgroundView->setColors({topColor, bottomColor});
    backgroundView->setLocations({0, 1});
    backgroundView->setAutoresizingMask(fill);
    root->addSubview(backgroundView);

    contentView = std::make_shared<ui::View>(root->bounds());
    contentView->setName("contentView");
    contentView->setAutoresizingMask(fill);
    root->addSubview(contentView);

    buttonBackground = std::make_shared<ui::Toolbar>();
    buttonBackground->setName("buttonBackground");
    buttonBackground->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    dismissButton = ui::Button::make(ui::ButtonType::System);
    dismissButton->setName("dismissButton");
    dismissButton->setTitle(dismissButtonTitle);
    dismissButton->setAutoresizingMask(fill);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The button holds the controller only weakly, so a tap after the controller is gone does
    // nothing.
    dismissButton->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<DailyForecastViewController>(weak.lock())) {
            self->didTapContinueButton();
        }
    });
    buttonBackground->addSubview(dismissButton);
    root->addSubview(buttonBackground);
    setView(root);

    displayTitle();
    displayTarotCard();
    displayNumerology();
    viewWillLayoutSubviews();
}

void DailyForecastViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Daily Forecast View PopUp");
}

void DailyForecastViewController::viewWillLayoutSubviews() {
    reloadButtonHeight();
    layoutContent();
}

void DailyForecastViewController::didTapContinueButton() {
    dismissViewController(true);
}

void DailyForecastViewController::reloadButtonHeight() {
    const bool pad = shouldUseiPadLayout();
    // The bar is 72 high on iPad and 50 otherwise, pinned to the bottom, so on a 667-high view it
    // starts at 617. The button then takes the whole bar.
    const double barHeight = pad ? 72 : 50;
    dismissButton->setFont(pad ? ui::Font("HelveticaNeue-Light", 29) : ui::Font("HelveticaNeue", 18));
    const ui::Rect bounds = view()->bounds();
    buttonBackground->setFrame({0, bounds.height() - barHeight, bounds.width(), barHeight});
    dismissButton->setFrame(buttonBackground->bounds());
    // The status bar is hidden and nothing sits under the bar: the guides add no length.
    contentInset = {0, barHeight};
}

double DailyForecastViewController::textSize() {
    if (shouldUseiPadLayout()) {
        return 24;
    }
    // The iPhone type grows from 18 to 20 only on views at least 500 wide.
    return view()->bounds().width() < 500 ? 18 : 20;
}

std::shared_ptr<ui::Label> DailyForecastViewController::makeLabel(const std::string& name,
                                                                  const std::string& text,
                                                                  const ui::Font& font) {
    auto label = std::make_shared<ui::Label>();
    label->setName(name);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(fontColor);
    contentView->addSubview(label);
    return label;
}

void DailyForecastViewController::displayTitle() {
    titleLabel = makeLabel("titleLabel", titleText, ui::Font("HelveticaNeue-Light", 36));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setNumberOfLines(0);
}

void DailyForecastViewController::displayTarotCard() {
    const double size = textSize();
    cardImageView = std::make_shared<ui::ImageView>();
    cardImageView->setName("cardImageView");
    cardImageView->layer().cornerRadius = 10;
    cardImageView->setClipsToBounds(true);
    cardImageView->setUserInteractionEnabled(false);
    // With no card, or a card without a picture, the image view stays empty; with no card the name
    // label is blank too.
    if (card && !card->picturePath().empty()) {
        cardImageView->setImage(ui::Image::fromFile(card->picturePath()));
    }
    contentView->addSubview(cardImageView);

    cardNameLabel = makeLabel("cardNameLabel", card ? card->name : "", ui::Font("HelveticaNeue-Bold", size));
    cardNameLabel->setTextAlignment(ui::TextAlignment::Center);
    cardNameLabel->setAdjustsFontSizeToFitWidth(true);
    cardNameLabel->setMinimumScaleFactor(0.5);

    cardTextLabel = makeTextLabel("cardTextLabel", recordText(forecast, kMorvaneTodaysTarot));
}

void DailyForecastViewController::displayNumerology() {
    const double size = textSize();
    const Json& number = foundation::jsonMember(forecast, kMorvanePersonalDayNumber);
    // Only a numeric personal day number fills the label, so 7 gives "7 Personal Day"; anything
    // else leaves it empty.
    const std::string personalDay =
        number.is_number() ? std::to_string(foundation::jsonInteger(number)) + " Personal Day" : "";
    personalDayLabel = makeLabel("personalDayLabel", personalDay, ui::Font("HelveticaNeue-Bold", size));
    personalDayLabel->setTextAlignment(ui::TextAlignment::Center);

    dayTextLabel = makeTextLabel("dayTextLabel", recordText(forecast, kMorvaneTodaysNumerology));
}

// The card's and the day's texts sit in boxes of a fixed size beside and below the card, while
// the texts differ in length from card to card and day to day: a long one takes a smaller type
// rather than lose its last lines.
std::shared_ptr<ui::Label> DailyForecastViewController::makeTextLabel(const std::string& name,
                                                                      const std::string& text) {
    auto label = makeLabel(name, text, ui::Font("HelveticaNeue-Light", textSize()));
    label->setNumberOfLines(0);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    return label;
}

void DailyForecastViewController::layoutContent() {
    const double width = view()->bounds().width();
    const double height = view()->bounds().height();
    // iPad frames are fixed numbers, while iPhone frames span the view's width less the margins.
    if (shouldUseiPadLayout()) {
        titleLabel->setFrame({20, 20, 500, 45});
        cardImageView->setFrame({20, 286, 144, 242});
        cardNameLabel->setFrame({184, 286, 336, 40});
        cardTextLabel->setFrame({184, 326, 336, 182});
        personalDayLabel->setFrame({20, 85, 500, 40});
        dayTextLabel->setFrame({20, 125, 500, 171});
    } else {
        titleLabel->setFrame({10, 10, width - 20, 45});
        cardImageView->setFrame({10, 70, 130, 218});
        cardNameLabel->setFrame({150, 70, width - 160, 30});
        cardTextLabel->setFrame({150, 100, width - 160, 178});
        personalDayLabel->setFrame({10, 293, width - 20, 30});
        // The day text runs to 70 above the bottom edge, just over the 50-high bar: a 667-high
        // view gives 667 - 393 = 274 from y 323. It is clamped at zero on a very short view.
        dayTextLabel->setFrame({10, 323, width - 20, std::max(0.0, height - 393)});
    }
    // Only the two long texts are trimmed to their needed height, never grown, so a short text
    // leaves no empty height in its box.
    fitHeight(*cardTextLabel);
    fitHeight(*dayTextLabel);
}
