/*
 * Tests NotificationCenter delivery by name, sender and object, unsubscribing through
 * ObserverToken, removal during delivery, and moving posts from other threads onto the main run
 * loop. The fixture resets the main RunLoop and drains it on the test thread, so posts made here
 * are delivered at once while a post from another thread waits for runUntilIdle.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace foundation {
namespace {

class NotificationCenterTest : public ::testing::Test {
  protected:
    NotificationCenterTest() {
        RunLoop::main().reset();
        RunLoop::main().runUntilIdle(); // this thread is the main thread
    }

    // Each delivery adds tag:name to heard, so a test can check both order and which observers
    // fired; a null sender accepts posts from any sender.
    ObserverToken listen(const std::string& name, const std::string& tag, const void* sender = nullptr) {
        return center.addObserver(
            name, [this, tag](const Notification& note) { heard.push_back(tag + ":" + note.name); }, sender);
    }

    NotificationCenter center;
    std::vector<std::string> heard;
};

TEST_F(NotificationCenterTest, DeliversByNameAndSender) {
    int deck = 0;
    int otherDeck = 0;
    auto any = listen("CardDetailRequested", "any");
    auto fromDeck = listen("CardDetailRequested", "deck", &deck);
    auto everything = listen("", "all");
    auto close = listen("CardDetailClose", "close");
    center.post("CardDetailRequested", {}, &deck);
    center.post("CardDetailRequested", {}, &otherDeck);
    center.post("CardDetailClose");
    center.post("Unobserved");
    // Observers fire in registration order; an empty name hears every post, a sender-bound
    // observer hears only its sender, and a post without a sender reaches only sender-less
    // observers.
    EXPECT_EQ(heard, (std::vector<std::string>{"any:CardDetailRequested", "deck:CardDetailRequested",
                                               "all:CardDetailRequested", "any:CardDetailRequested",
                                               "all:CardDetailRequested", "all:CardDetailClose",
                                               "close:CardDetailClose", "all:Unobserved"}));
}

TEST_F(NotificationCenterTest, CarriesTheObject) {
    std::string received;
    auto token = center.addObserver("SpreadCardsSelected", [&](const Notification& note) {
        received = std::any_cast<std::string>(note.object);
    });
    center.post("SpreadCardsSelected", std::string("spread 7"));
    EXPECT_EQ(received, "spread 7");
}

TEST_F(NotificationCenterTest, TokensUnsubscribe) {
    ObserverToken kept = listen("N", "kept");
    { ObserverToken dropped = listen("N", "dropped"); }
    ObserverToken reset = listen("N", "reset");
    reset.reset();
    EXPECT_FALSE(reset.isActive());
    ObserverToken moved = listen("N", "moved");
    ObserverToken target = std::move(moved);
    ObserverToken replaced = listen("N", "replaced");
    replaced = listen("N", "replacement");
    center.post("N");
    // A token unsubscribes when destroyed, reset or overwritten, and a moved token keeps its
    // subscription alive in the target.
    EXPECT_EQ(heard, (std::vector<std::string>{"kept:N", "moved:N", "replacement:N"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryHearsNothingMore) {
    ObserverToken second;
    ObserverToken first = center.addObserver("N", [&](const Notification&) {
        heard.push_back("first");
        second.reset();
        // Resetting second inside first's callback must stop it hearing the post in progress, and
        // the nested post is delivered at once, inside the outer delivery.
        center.post("Nested");
    });
    second = listen("N", "second");
    ObserverToken nested = listen("Nested", "nested");
    center.post("N");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "nested:Nested"}));
}

TEST_F(NotificationCenterTest, PostsFromOtherThreadsArriveOnTheMainQueue) {
    bool onMain = false;
    auto token = center.addObserver("FromWorker", [&](const Notification&) {
        onMain = RunLoop::main().isMainThread();
        heard.push_back("worker");
    });
    std::thread([this] { center.post("FromWorker"); }).join();
    // The worker's post is queued, not delivered, so nothing is heard until the main loop runs.
    EXPECT_TRUE(heard.empty());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, std::vector<std::string>{"worker"});
    EXPECT_TRUE(onMain);
}

TEST_F(NotificationCenterTest, TokenOutlivingItsCenterIsHarmless) {
    ObserverToken token;
    {
        NotificationCenter shortLived;
        token = shortLived.addObserver("N", [](const Notification&) {});
    }
    // The token's center is already gone; reset must still just deactivate it.
    token.reset();
    EXPECT_FALSE(token.isActive());
}

} // namespace
} // namespace foundation
