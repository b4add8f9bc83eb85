/*
 * Shows one forecast record read from JSON: the card title at the top, the numerology and tarot
 * texts below it with a blank line between them, and a close button at the bottom that dismisses
 * without animation. Every frame is worked out from the root view's bounds when the view loads.
 */
#include "app/DailyForecastViewController.h"

#include "app/PreferenceKeys.h"

DailyForecastViewController::DailyForecastViewController(foundation::Json forecast) : forecast(std::move(forecast)) {
    setTitle("Todays Forecast");
}

void DailyForecastViewController::viewDidLoad() {
    const auto root = view();
    root->setName("dailyForecast");
    const double width = root->bounds().width();

    cardTitleLabel = std::make_shared<ui::Label>(
        ui::Rect{20, 40, width - 40, 40}, foundation::jsonText(foundation::jsonMember(forecast, kMorvaneTarotCardTitle)));
    cardTitleLabel->setName("forecastCardTitle");
    cardTitleLabel->setFont(ui::Font("HelveticaNeue-Light", 28));
    cardTitleLabel->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(cardTitleLabel);

    const std::string text = foundation::jsonText(foundation::jsonMember(forecast, kMorvaneTodaysNumerology)) + "\n\n" +
                             foundation::jsonText(foundation::jsonMember(forecast, kMorvaneTodaysTarot));
    // The text fills the space between the title and the button: it starts at 100 and, being
    // height minus 180 tall, ends 80 points above the bottom. Zero lines lets it wrap to any
    // length.
    forecastLabel = std::make_shared<ui::Label>(ui::Rect{20, 100, width - 40, root->bounds().height() - 180}, text);
    forecastLabel->setName("forecastText");
    forecastLabel->setNumberOfLines(0);
    forecastLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    root->addSubview(forecastLabel);

    closeButton = ui::Button::make(ui::ButtonType::System, {20, root->bounds().height() - 64, width - 40, 44});
    closeButton->setName("closeForecast");
    closeButton->setTitle("Close");
    closeButton->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismissViewController(false); });
    root->addSubview(closeButton);
}
