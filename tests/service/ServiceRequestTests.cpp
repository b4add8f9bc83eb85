#include "app/Device.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Log.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "tests/service/ServiceTestFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ServiceRequestTest : public ServiceTest {};

// True when the request holds the named field at all, whatever its value, since field() gives an
// empty optional for an absent field.
bool has(const ServiceRequest& request, const char* name) {
    return request.field(name).has_value();
}

TEST_F(ServiceRequestTest, EveryPairCarriesTheFixedFieldsAndItsCredentials) {
    show();
    UserAccount::setMorvaneUserAccountEmailAddr("ann@example.com");
    // Both passes matter for WhenStored tasks: with "secret" stored they must send the password,
    // and with an empty one they send only the e-mail.
    for (const bool passwordStored : {true, false}) {
        UserAccount::setMorvaneUserAccountPassword(passwordStored ? "secret" : "");
        for (const ServiceTask& task : ServiceRequest::tasks()) {
            SCOPED_TRACE(std::string(task.view) + "/" + std::string(task.task));
            const ServiceRequest request(task.view, task.task);
            EXPECT_EQ(request.field("format"), "raw");
            EXPECT_EQ(request.field("option"), "com_mobileapp");
            EXPECT_EQ(request.field("view"), std::string(task.view));
            EXPECT_EQ(request.field("task"), std::string(task.task));
            EXPECT_EQ(has(request, "appversion"), task.appVersion);
            // Every task except None sends the e-mail. The password goes always with Required, and
            // with WhenStored only in the pass that stored one. For example, a WhenStored task in
            // the second pass expects email present and password absent.
            const bool sendsEmail = task.credentials != ServiceCredentials::None;
            const bool sendsPassword = task.credentials == ServiceCredentials::Required ||
                                       (task.credentials == ServiceCredentials::WhenStored && passwordStored);
            EXPECT_EQ(has(request, "email"), sendsEmail);
            EXPECT_EQ(has(request, "password"), sendsPassword);
        }
    }
    // Pins the table at 26 pairs, so adding or removing a task must change this count as well.
    EXPECT_EQ(ServiceRequest::tasks().size(), 26u);
    EXPECT_EQ(ServiceRequest("tarotreaders", "listall").field("password"), std::nullopt)
        << "the list never sends the password";
}

TEST_F(ServiceRequestTest, PlainHttpRequestsUseTheSameHostAndPath) {
    // The service address is https. Most pairs keep it, but accounts/recover is expected over
    // plain http with the same host and the same /index.php path.
    ServiceRequest::setServiceURL("https://service.example.org");
    EXPECT_EQ(ServiceRequest("private", "credits").url(), "https://service.example.org/index.php");
    EXPECT_EQ(ServiceRequest("accounts", "recover").url(), "http://service.example.org/index.php");
    // pageURL percent-encodes query values: & becomes %26 and # becomes %23. This keeps "a&b#c" as
    // one alias value instead of splitting the query or starting a fragment.
    EXPECT_EQ(ServiceRequest::pageURL(ServiceTransport::Http, {{"alias", "a&b#c"}}),
              "http://service.example.org/index.php?alias=a%26b%23c");
}

TEST_F(ServiceRequestTest, SuccessIsTheWordOfThePair) {
    struct Case {
        const char* view;
        const char* task;
        const char* status;
        bool succeeded;
    };
    // The success word is matched per pair and with case: private/credits wants "ok",
    // accounts/register wants "OK" and rejects "ok", reading/refresh wants "change" and
    // clients/sync wants "update". accounts/recover fails even on "ok".
    const Case cases[] = {
        {"private", "credits", "ok", true},        {"private", "credits", "Login Error", false},
        {"accounts", "register", "OK", true},      {"accounts", "register", "ok", false},
        {"accounts", "recover", "ok", false},      {"reading", "refresh", "change", true},
        {"reading", "refresh", "nochange", false}, {"clients", "sync", "update", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServiceRequest(c.view, c.task).succeeded({{"status", c.status}}), c.succeeded)
            << c.view << "/" << c.task << " " << c.status;
    }
    // A status that is a number rather than text counts as failure; it is not converted and
    // compared.
    EXPECT_FALSE(ServiceRequest("private", "credits").succeeded({{"status", 1}}))
        << "a status that is no text";
}

TEST_F(ServiceRequestTest, TransportFaultsReachTheFailureHandler) {
    show();
    logInAsClient();
    // Three kinds of injected failure: a refused connection, an answer with the wrong content
    // type, and a connection dropped mid-answer. Each must reach the failure handler exactly once
    // and never the answer handler.
    const StandInFault::Kind faults[] = {StandInFault::Kind::Refuse, StandInFault::Kind::WrongContentType,
                                         StandInFault::Kind::DropConnection};
    for (const auto kind : faults) {
        service.addFault("private", "credits", {kind});
        int answers = 0;
        int failures = 0;
        ServiceRequest("private", "credits")
            .send([&](const foundation::Json&) { ++answers; },
                  [&](const services::HttpError&) { ++failures; });
        // The handlers run only from the main loop, so the counters are read after draining it.
        runUntilIdle();
        EXPECT_EQ(answers, 0) << static_cast<int>(kind);
        EXPECT_EQ(failures, 1) << static_cast<int>(kind);
    }
    // With an empty service address, send() still reports through the failure handler. The answer
    // handler is left empty because only a failure is expected.
    ServiceRequest::setServiceURL("");
    int failures = 0;
    ServiceRequest("private", "credits").send({}, [&](const services::HttpError&) { ++failures; });
    runUntilIdle();
    EXPECT_EQ(failures, 1) << "no service configured is a failure, not silence";
}

TEST_F(ServiceRequestTest, TheDeviceTrioGoesOnlyWithAToken) {
    show();
    // Without a saved device token, addDeviceTrio() adds no token field.
    EXPECT_FALSE(ServiceRequest("register", "notifications").addDeviceTrio().field("token"));
    // The length 4 is given explicitly because the token holds a zero byte, where constructing
    // from a C string would stop.
    UserDefaults::saveDeviceToken(std::string("\x01\xab\x00\xff", 4));
    const ServiceRequest request = ServiceRequest("register", "notifications").addDeviceTrio();
    // Each token byte becomes two lowercase hex digits, so four bytes give eight characters, with
    // 00 for the zero byte.
    EXPECT_EQ(request.field("token"), "01ab00ff");
    EXPECT_EQ(request.field("device"), std::to_string(Device::hardware()));
    EXPECT_EQ(request.field("decks"), "0") << "the built-in deck is not counted";
}

TEST_F(ServiceRequestTest, FieldsArriveUnchanged) {
    show();
    logInAsClient();
    // The question mixes characters that form encoding must escape (?, =, &, +, newline) with
    // non-ASCII text, so any lost or doubled escaping shows up as a mismatch.
    const std::string question = "Will it last? a=b&c+d\nÇa va ☾";
    // Both handlers are empty; only what the service received is checked.
    ServiceRequest("reading", "reply").add("reading_id", 1).add("question", question).send({}, {});
    runUntilIdle();
    const auto sent = requests("reading", "reply");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "question"), question);
    // reading/reply carries no appversion, and the fixture's field() reads a missing field as
    // "<absent>".
    EXPECT_EQ(field(sent[0], "appversion"), "<absent>");
}

} // namespace

// The one place that keeps an answer to its account: whatever sends a request with the account's
// credentials (a refresh, the sync, the readings, the desk, a login) hears nothing of it once the
// account has logged out or another has signed in before it landed; a refresh that stores the same
// credentials again ends nothing.
TEST_F(ServiceRequestTest, AnAnswerLandingAfterItsAccountHasGoneIsDropped) {
    show();
    // Each case is an account change made after the three requests are sent and before their
    // answers land, together with whether those answers are then dropped.
    const struct {
        const char* label;
        std::function<void()> between;
        bool dropped;
    } cases[] = {
        {"logout", [] { UserAccount::deleteMorvaneUserAccount(); }, true},
        {"another sign-in",
         [] {
             UserAccount::deleteMorvaneUserAccount();
             UserAccount::setMorvaneUserAccountLogin(StandInService::demoReaderEmail,
                                                     StandInService::demoReaderPassword, 900, "2,10");
         },
         true},
        {"a refused password", [] { UserAccount::setMorvaneUserAccountPassword(""); }, true},
        {"the same login refreshed",
         [] {
             // The same client e-mail and password are stored again with new credits and groups.
             // This is still the same sign-in, so nothing is dropped.
             UserAccount::setMorvaneUserAccountLogin(StandInService::demoClientEmail,
                                                     StandInService::demoClientPassword, 4000, "2");
         },
         false},
    };
    std::vector<std::string> logged;
    // Log lines are captured to count the drop messages: three requests in each of the three
    // dropping cases give the expected nine.
    foundation::Log::setSink([&logged](const std::string& line) { logged.push_back(line); });
    for (const auto& [label, between, dropped] : cases) {
        SCOPED_TRACE(label);
        logInAsClient();
        // private/sync is refused, so in the kept case one of the three requests ends in failure:
        // two answers and one failure.
        service.addFault("private", "sync", {StandInFault::Kind::Refuse});
        int answers = 0;
        int failures = 0;
        int drops = 0;
        ServiceRequest("private", "credits")
            .send([&](const foundation::Json&) { ++answers; },
                  [&](const services::HttpError&) { ++failures; }, [&] { ++drops; });
        ServiceRequest("private", "sync")
            .send([&](const foundation::Json&) { ++answers; },
                  [&](const services::HttpError&) { ++failures; }, [&] { ++drops; });
        // Typed credentials answer to the sign-in they were typed in.
        ServiceRequest("private", "credits")
            .setCredentials(StandInService::demoClientEmail, StandInService::demoClientPassword)
            .send([&](const foundation::Json&) { ++answers; },
                  [&](const services::HttpError&) { ++failures; }, [&] { ++drops; });
        // Nothing lands before the main loop runs again.
        between();
        runUntilIdle();
        // A dropped request reaches neither the answer nor the failure handler, only the drop
        // callback.
        EXPECT_EQ(drops, dropped ? 3 : 0);
        EXPECT_EQ(answers, dropped ? 0 : 2);
        EXPECT_EQ(failures, dropped ? 0 : 1);
        // The account is deleted at the end of each case, so the next case signs in afresh from no
        // account.
        UserAccount::deleteMorvaneUserAccount();
    }
    // The sink is reset before counting, so no later logging writes into the local vector, which
    // captures by reference and goes away with the test.
    foundation::Log::setSink({});
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& line) {
                                return line.find(
                                           "is dropped: the account it was made for is no longer signed "
                                           "in") != std::string::npos;
                            }),
              9);
}

// A step of something begun for one sign-in is not sent with the next one's credentials.
TEST_F(ServiceRequestTest, ARequestMadeForAnEndedSignInIsNotSent) {
    show();
    logInAsClient();
    // The client's sign-in is captured before the account changes and handed to the request below,
    // binding that request to a sign-in that has ended.
    const AccountSignIn client = AccountSignIn::current();
    UserAccount::deleteMorvaneUserAccount();
    UserAccount::setMorvaneUserAccountLogin(StandInService::demoReaderEmail,
                                            StandInService::demoReaderPassword, 900, "2,10");
    // The journal is cleared, so the check at the end sees only what this request would have sent.
    service.clearJournal();
    bool dropped = false;
    ServiceRequest("reading", "enquire", client)
        .send([](const foundation::Json&) { ADD_FAILURE() << "answered"; },
              [](const services::HttpError&) { ADD_FAILURE() << "failed"; }, [&dropped] { dropped = true; });
    EXPECT_FALSE(dropped) << "told on the main queue, not within the call";
    runUntilIdle();
    EXPECT_TRUE(dropped);
    // The service never receives the request: it is dropped before anything goes out.
    EXPECT_TRUE(requests("reading", "enquire").empty());
}
