/*
 * Reads today's forecast record from the app group's shared preferences, under a key built from
 * the local date. It shows the record in a scene of a card picture, a card label and a numerology
 * label, or hides those and shows a hint when there is no usable record. Every appearance and
 * update request rebuilds the key from the current time, so a new day reads a new record. The
 * chosen state also sets the content size the host asks for.
 */
#include "widget/TodayViewController.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"

#include <cmath>

using foundation::Json;

namespace {

constexpr const char* forecastKeyPrefix = "kMorvaneDailyForecastForDate";
constexpr const char* noForecastHint =
    "A Forecast Tarot Spread covering today could not be found.\nPlease use the 'Week Ahead (Mon-Sun)' "
    "tarot spread to create a personalised forecast viewable here each day";

// 320 by 320 fits the card, its text and the numerology; 160 tall fits the hint alone.
constexpr ui::Size forecastSize{320, 320};
constexpr ui::Size noForecastSize{320, 160};

// A record value as the labels show it. The writer ends a record at its first missing value, so
// absent keys are normal: they show as empty text, never as a placeholder for nothing.
std::string shownText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<long long>());
    }
    // A whole float shows without a fraction, 7.0 as "7", others through %g, 7.5 as "7.5";
    // booleans, null, arrays and objects show as empty text.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number)) {
            return std::to_string(static_cast<long long>(number));
        }
        return foundation::Log::format("%g", number);
    }
    return {};
}

std::string shownMember(const Json& record, const char* key) {
    return shownText(foundation::jsonMember(record, key));
}

// The card's picture in the group's folder. The record only names it; a name that is not a plain
// file name would reach outside the folder and gives no picture.
std::shared_ptr<ui::Image> cardPicture(const Json& record) {
    const std::string name = foundation::jsonText(foundation::jsonMember(record, "kMorvaneTarotCardImage"));
    // An empty name gives no picture without touching the folder or the log.
    if (name.empty()) {
        return nullptr;
    }
    const auto folder = foundation::Container::shared().appGroup(TodayViewController::appGroupIdentifier);
    const auto file = foundation::FileManager::childPath(folder, name);
    if (!file) {
        foundation::Log::message("TodayViewController: refused picture name '" + name + "'");
        return nullptr;
    }
    return ui::Image::fromFile(*file);
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const char* name, double fontSize) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setName(name);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(ui::Color::whiteColor());
    // Zero lines with word wrap lets the text take as many lines as it needs, and the font may
    // shrink to 0.6 of its size to fit the width.
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.6);
    return label;
}

} // namespace

std::string TodayViewController::forecastKeyForDate(foundation::Date date) {
    // The key is the prefix, an underscore and the day as two-digit day, two-digit month and
    // four-digit year, so the app must write its records under the same form.
    return std::string(forecastKeyPrefix) + "_" +
           foundation::DateFormatter("dd-MM-yyyy").stringFromDate(date);
}

std::optional<Json> TodayViewController::todaysForecast() {
    const std::string key = forecastKeyForDate(foundation::Date::now());
    auto record = foundation::Preferences::suite(appGroupIdentifier).objectForKey(key);
    // A missing key passes through as no record; a value that is not an object is logged and also
    // treated as none.
    if (record && !record->is_object()) {
        foundation::Log::message("TodayViewController: ignored " + key + ", not a forecast record");
        return std::nullopt;
    }
    return record;
}

void TodayViewController::loadView() {
    // The widget's scene: the card on the left of its text, the numerology below, and the hint in
    // the place of all three.
    auto root = std::make_shared<ui::View>(ui::Rect({0, 0}, forecastSize));
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);

    auto container = std::make_shared<ui::View>(root->bounds());
    container->setName("containerView");
    container->setBackgroundColor(ui::Color::white(0.12, 0.9));
    container->layer().cornerRadius = 8;
    container->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);

    // Frames step by a 12-point margin: the 84-wide card at x 12 puts its text at 108, and the
    // 144-tall row puts the numerology at 168.
    auto card = std::make_shared<ui::ImageView>(ui::Rect(12, 12, 84, 144));
    card->setName("tarotCard");
    card->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto cardText = makeLabel(ui::Rect(108, 12, 200, 144), "tarotText", 13);
    auto numerology = makeLabel(ui::Rect(12, 168, 296, 140), "numerologyText", 13);
    auto hint = makeLabel(ui::Rect(12, 12, 296, 136), "noForecastText", 14);
    hint->setTextAlignment(ui::TextAlignment::Center);

    for (const auto& view :
         std::initializer_list<std::shared_ptr<ui::View>>{card, cardText, numerology, hint}) {
        container->addSubview(view);
    }
    root->addSubview(container);

    // The outlets are weak; the views stay alive through root, which setView hands to the
    // controller.
    tarotCard = card;
    tarotText = cardText;
    numerologyText = numerology;
    noForecastText = hint;
    containerView = container;
    setView(root);
}

void TodayViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    updateForecastViews();
}

void TodayViewController::widgetPerformUpdateWithCompletionHandler(
    std::function<void(WidgetUpdateResult)> completionHandler) {
    // NewData is reported whenever a record exists, even when it is the same as last time.
    const bool found = updateForecastViews();
    if (completionHandler) {
        completionHandler(found ? WidgetUpdateResult::NewData : WidgetUpdateResult::NoData);
    }
}

bool TodayViewController::updateForecastViews() {
    // The view is asked for first, so the scene and its outlets exist before they are filled.
    view();
    const auto record = todaysForecast();
    if (record) {
        showForecast(*record);
    } else {
        showNoForecast();
    }
    return record.has_value();
}

void TodayViewController::showForecast(const Json& record) {
    if (auto card = tarotCard.lock()) {
        card->setImage(cardPicture(record));
        card->setHidden(false);
    }
    if (auto label = tarotText.lock()) {
        // Missing members give empty text: a record with only a card title shows the title and an
        // empty second line.
        label->setText(shownMember(record, "kMorvaneTarotCardTitle") + "\n" +
                       shownMember(record, "kMorvaneTodaysTarot"));
        label->setHidden(false);
    }
    if (auto label = numerologyText.lock()) {
        label->setText("Numerology " + shownMember(record, "kMorvanePersonalDayNumber") + " Personal Day\n" +
                       shownMember(record, "kMorvaneTodaysNumerology"));
        label->setHidden(false);
    }
    if (auto label = noForecastText.lock()) {
        label->setHidden(true);
    }
    // The size follows the state, so the host can resize its window after each update.
    contentSize = forecastSize;
}

void TodayViewController::showNoForecast() {
    if (auto card = tarotCard.lock()) {
        card->setHidden(true);
    }
    for (const auto& outlet : {tarotText, numerologyText}) {
        if (auto label = outlet.lock()) {
            label->setHidden(true);
        }
    }
    if (auto label = noForecastText.lock()) {
        // The hint text is set on every call, so it never depends on an earlier state.
        label->setText(noForecastHint);
        label->setHidden(false);
    }
    contentSize = noForecastSize;
}
