#pragma once

// Keys of the app's preferences (standard defaults), of the app group's daily forecast records and
// of the fields inside a record. The texts are stored on disk and read by the widget: never change
// one.

// Settings mirrored to the iCloud key-value store.
inline constexpr char kMorvaneLanguage[] = "kMorvaneLanguage";
inline constexpr char kMorvaneBirthDate[] = "kMorvaneBirthDate";
inline constexpr char kMorvaneFullName[] = "kMorvaneFullName";
inline constexpr char kMorvaneEssenceStart[] = "kMorvaneEssenceStart";
inline constexpr char kMorvaneMasterLetters[] = "kMorvaneMasterLetters";
inline constexpr char kMorvaneSkipTarotCardSelection[] = "kMorvaneSkipTarotCardSelection";
inline constexpr char kMorvaneFavouriteSpreads[] = "kMorvaneFavouriteSpreads";
inline constexpr char kMorvaneSavedSpreadsGroupingPref[] = "kMorvaneSavedSpreadsGroupingPref";
inline constexpr char kMorvaneDeletedReadings[] = "kMorvaneDeletedReadings";

// Local settings and state.
inline constexpr char kMorvaneTarotReadersVideoSeen[] = "kMorvaneTarotReadersVideoSeen";
inline constexpr char kMorvaneTarotStatsCycleStart[] = "kMorvaneTarotStatsCycleStart";
inline constexpr char kMorvaneTarotStatsCycleFullMoon[] = "kMorvaneTarotStatsCycleFullMoon";
inline constexpr char kMorvaneTarotStatsCycleEnd[] = "kMorvaneTarotStatsCycleEnd";
inline constexpr char kMorvaneSelectedTarotDeck[] = "kMorvaneSelectedTarotDeck";
inline constexpr char kMorvaneDeviceToken[] = "kMorvaneDeviceToken";
inline constexpr char kMorvanePassCode[] = "kMorvanePassCode";
inline constexpr char kMorvaneDailyTarotCard[] = "kMorvaneDailyTarotCard";
inline constexpr char kMorvaneDailyReminderTime[] = "kMorvaneDailyReminderTime";
inline constexpr char kMorvaneLastDailyForecastDisplay[] = "kMorvaneLastDailyForecastDisplay";
inline constexpr char kMorvaneForecastNotificationsGivenThrough[] =
    "kMorvaneForecastNotificationsGivenThrough";
inline constexpr char kMorvaneCarouselCardPicking[] = "kMorvaneCarouselCardPicking";
inline constexpr char kMorvaneCarouselDeckView[] = "kMorvaneCarouselDeckView";
inline constexpr char kMorvaneIntuitiveDeckSelection[] = "kMorvaneIntuitiveDeckSelection";
inline constexpr char kMorvaneTarotReversedCards[] = "kMorvaneTarotReversedCards";
inline constexpr char kMorvaneTarotDeckShopUpdates[] = "kMorvaneTarotDeckShopUpdates";
inline constexpr char kMorvaneUserPromptedVantorelDownload[] = "kMorvaneUserPromptedVantorelDownload";
inline constexpr char kMorvaneUserPromptedVantorelDate[] = "kMorvaneUserPromptedVantorelDate";
inline constexpr char kMorvaneTarotTrendsPerDeck[] = "kMorvaneTarotTrendsPerDeck";
inline constexpr char kMorvaneTarotDeckAnimation[] = "kMorvaneTarotDeckAnimation";
inline constexpr char kMorvaneTarotSpreadPositionLabel[] = "kMorvaneTarotSpreadPositionLabel";
inline constexpr char kMorvaneTarotCardShadow[] = "kMorvaneTarotCardShadow";
inline constexpr char kMorvaneTarotSpreadLimitSavedList[] = "kMorvaneTarotSpreadLimitSavedList";
// Followed by the deck key (the product id with blanks as "-").
inline constexpr char kMorvaneCardBack[] = "kMorvaneCardBack";
inline constexpr char kMorvaneTableCloth[] = "kMorvaneTableCloth";
inline constexpr char kMorvaneSampleSpreadDeleted[] = "kMorvaneSampleSpreadDeleted";
inline constexpr char kMorvaneSampleReadingDeleted[] = "kMorvaneSampleReadingDeleted";
inline constexpr char kMorvaneSaveReadingQuestion[] = "kMorvaneSaveReadingQuestion";
inline constexpr char kMorvaneTarotSavedSpreadsMigrationV3[] = "kMorvaneTarotSavedSpreadsMigrationV3";
inline constexpr char kMorvaneTarotStatsMigrationV3[] = "kMorvaneTarotStatsMigrationV3";

// The app group shared with the widget, and its daily forecast records: one per local day under
// kMorvaneDailyForecastForDate, "_" and the day as "dd-MM-yyyy".
inline constexpr char morvaneAppGroupIdentifier[] = "group.Morvane.TodayForecasting";
inline constexpr char kMorvaneDailyForecastForDate[] = "kMorvaneDailyForecastForDate";

// Fields of a daily forecast record.
inline constexpr char kMorvaneLocalNotification[] = "kMorvaneLocalNotification";
inline constexpr char kMorvaneForecastDate[] = "kMorvaneForecastDate";
inline constexpr char kMorvaneTarotDeckID[] = "kMorvaneTarotDeckID";
inline constexpr char kMorvaneTarotCardID[] = "kMorvaneTarotCardID";
inline constexpr char kMorvaneTarotCardImage[] = "kMorvaneTarotCardImage";
inline constexpr char kMorvaneTarotCardTitle[] = "kMorvaneTarotCardTitle";
inline constexpr char kMorvaneTodaysNumerology[] = "kMorvaneTodaysNumerology";
inline constexpr char kMorvaneTodaysTarot[] = "kMorvaneTodaysTarot";
inline constexpr char kMorvanePersonalDayNumber[] = "kMorvanePersonalDayNumber";
