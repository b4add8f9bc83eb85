/*
 * Checks launch-time services in a test environment: the review prompt counts launches,
 * significant events and days; what's-new reads its features once per version from a bundle
 * resource; remote notification registration answers through the main run loop; and the session
 * and crash reporter record their setup. Three of the four tests build a ServicesEnvironment
 * first. Answers that go through the main queue are seen only after
 * RunLoop::main().runUntilIdle().
 */
#include "ServicesTestSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/DropboxSession.h"
#include "platform/services/RemoteNotificationRegistration.h"
#include "platform/services/ReviewPrompt.h"
#include "platform/services/WhatsNew.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace services {
namespace {

using foundation::RunLoop;
using testing::ServicesEnvironment;

// Seconds in a day, since Clock::advance is given seconds: advance(3 * oneDay) is what makes the
// three days pass below.
constexpr double oneDay = 24 * 3600;

TEST(ReviewPromptTest, PromptsOnceEveryThresholdIsReachedUntilRatedOrDeclined) {
    ServicesEnvironment environment;
    ReviewPrompt prompt;
    // The prompt needs three significant events and three days from first use, and a reminder
    // waits three days. A use count of 0 is already met by the single appLaunched below.
    prompt.configure({.appIdentifier = "",
                      .significantEventsUntilPrompt = 3,
                      .daysBeforeReminding = 3,
                      .daysUntilPrompt = 3,
                      .usesUntilPrompt = 0,
                      .promptAgainAfterRating = false});
    int prompts = 0;
    prompt.setPromptHandler([&prompts] { ++prompts; });
    // Each event is followed by running the main loop until idle, so any prompt it queued has
    // reached the handler before the count is checked.
    auto event = [&prompt] {
        prompt.userDidSignificantEvent();
        RunLoop::main().runUntilIdle();
    };

    prompt.appLaunched();
    for (int index = 0; index < 3; ++index) {
        event();
    }
    EXPECT_EQ(prompts, 0) << "three events, but not three days yet";

    foundation::Clock::shared().advance(3 * oneDay);
    // After the three days pass, the fourth event meets both thresholds and prompts; the fifth
    // does not prompt again in the same run.
    event();
    event();
    EXPECT_EQ(prompts, 1) << "once per run";

    // The reminder's three days count from here: two days later there is no prompt, and the third
    // day makes three.
    prompt.remindLater();
    foundation::Clock::shared().advance(2 * oneDay);
    event();
    EXPECT_EQ(prompts, 1) << "reminder asked two days ago";
    foundation::Clock::shared().advance(oneDay);
    event();
    EXPECT_EQ(prompts, 2);

    // The counts live in the preferences, so another run goes on from them.
    ReviewPrompt nextRun;
    // Only the configuration is copied across; the counts come from the stored preferences, so
    // seven events are found (3 + 2 + 1 + 1) and one use from the single appLaunched.
    nextRun.configure(prompt.settings());
    nextRun.setPromptHandler([&prompts] { ++prompts; });
    EXPECT_EQ(nextRun.significantEventCount(), 7);
    EXPECT_EQ(nextRun.useCount(), 1);
    // With promptAgainAfterRating false, rating stops any further prompt, even when another event
    // follows.
    nextRun.userRated();
    nextRun.userDidSignificantEvent();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(prompts, 2);
    EXPECT_FALSE(nextRun.shouldPrompt());
}

TEST(WhatsNewTest, ShowsTheFeaturesOfThisVersionOnce) {
    struct Case {
        const char* label;
        std::optional<std::string> resource;
        std::vector<std::string> titles;
    };
    // Nothing is shown for a missing resource, an unparsable one or another version's. For this
    // version, only the features with a title are shown, in file order.
    const Case cases[] = {
        {"no resource", std::nullopt, {}},
        {"broken resource", "{\"version\": ", {}},
        {"another version", R"({"version": "0.9", "features": [{"title": "Old"}]})", {}},
        {"this version",
         R"({"version": "1.0", "features": [{"title": "Decks", "detail": "Make your own", "image": "d.png"},
                                            {"detail": "no title"}, {"title": "Spreads"}]})",
         {"Decks", "Spreads"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        ServicesEnvironment environment;
        if (test.resource) {
            // The resource goes into the container's bundle resources under
            // WhatsNew::resourceName, which is where checkForNewFeatures reads it.
            foundation::FileManager::writeFileAtomically(
                foundation::Container::shared().bundleResources() / WhatsNew::resourceName, *test.resource);
        }
        std::vector<std::vector<std::string>> shown;
        auto record = [&shown](std::vector<WhatsNewFeature> features) {
            std::vector<std::string> titles;
            for (const auto& feature : features) {
                titles.push_back(feature.title);
            }
            shown.push_back(titles);
        };
        WhatsNew::checkForNewFeatures(record);
        RunLoop::main().runUntilIdle();
        // A second check in the same container shows nothing, so at most one list is ever
        // recorded.
        WhatsNew::checkForNewFeatures(record);
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(shown, test.titles.empty() ? std::vector<std::vector<std::string>>{}
                                             : std::vector<std::vector<std::string>>{test.titles});
    }
}

TEST(RemoteNotificationRegistrationTest, AnswersTheFixedTokenLaterOrTheAskedForFailure) {
    ServicesEnvironment environment;
    RemoteNotificationRegistration registration;
    registration.registerUserNotificationSettings(RemoteNotificationRegistration::badge |
                                                  RemoteNotificationRegistration::sound |
                                                  RemoteNotificationRegistration::alert | 64);
    // The extra 64 is dropped, and the three known types together give 7.
    EXPECT_EQ(registration.registeredTypes(), 7u);

    std::vector<std::string> answers;
    auto record = [&answers](const std::string& token, const std::string& error) {
        answers.push_back(token.empty() ? "error: " + error
                                        : "token of " + std::to_string(token.size()) + " bytes");
    };
    registration.registerForRemoteNotifications(record);
    EXPECT_TRUE(answers.empty()) << "the answer comes on the main queue, not during the call";
    // An error set before the second call makes that call answer with the error instead of a
    // token.
    registration.setRegistrationError("no push service");
    registration.registerForRemoteNotifications(record);
    RunLoop::main().runUntilIdle();
    // The answers come in call order: first a 32-byte token, then the error.
    EXPECT_EQ(answers, (std::vector<std::string>{"token of 32 bytes", "error: no push service"}));
    EXPECT_FALSE(registration.isRegisteredForRemoteNotifications());
}

TEST(LaunchComponentsTest, StandInsRecordTheirConfigurationAndNeverClaimAService) {
    DropboxSession::setShared(std::make_shared<DropboxSession>("", "", "dropbox"));
    auto session = DropboxSession::shared();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->root(), "dropbox");
    // The session neither links nor handles the open URL; its root is all that its setup shows.
    EXPECT_FALSE(session->link());
    EXPECT_FALSE(session->isLinked());
    EXPECT_FALSE(session->handleOpenURL("db-key://1/connect?oauth_token=t&uid=1"));

    CrashReporter reporter;
    // Authenticating before configure and start has no effect; after start, it sticks.
    reporter.authenticateInstallation();
    EXPECT_FALSE(reporter.isInstallationAuthenticated()) << "not before it started";
    reporter.configure("");
    reporter.start();
    reporter.authenticateInstallation();
    EXPECT_TRUE(reporter.isConfigured() && reporter.isStarted() && reporter.isInstallationAuthenticated());
}

} // namespace
} // namespace services
