#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "widget/WidgetProviding.h"

#include <memory>
#include <optional>
#include <string>

// The Today widget's screen: today's card with its day text and the personal day number with its
// text, from the forecast record the app left in the shared app group, or a hint when the app left
// none for today. It reads the group's suite and pictures again on every appearance and every
// update request, and never writes them. Made and driven by the widget host; main thread only.
class TodayViewController final : public ui::ViewController, public WidgetProviding {
  public:
    // The only thing the widget shares with the app.
    static constexpr const char* appGroupIdentifier = "group.Morvane.TodayForecasting";

    // Outlets, held by the view tree.
    std::weak_ptr<ui::ImageView> tarotCard;
    std::weak_ptr<ui::Label> tarotText;
    std::weak_ptr<ui::Label> numerologyText;
    std::weak_ptr<ui::Label> noForecastText;
    std::weak_ptr<ui::View> containerView;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void widgetPerformUpdateWithCompletionHandler(
        std::function<void(WidgetUpdateResult)> completionHandler) override;

    // Fills the views from today's record; true when there is one.
    bool updateForecastViews();

    // The size the widget asks its host for: taller with a forecast than with the hint.
    ui::Size preferredContentSize() const { return contentSize; }

    // The suite key of the record for the local day of `date`.
    static std::string forecastKeyForDate(foundation::Date date);
    // Today's record, when the app wrote one that can be read.
    static std::optional<foundation::Json> todaysForecast();

  private:
    void showForecast(const foundation::Json& record);
    void showNoForecast();

    ui::Size contentSize{320, 160};
};
