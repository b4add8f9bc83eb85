#include "app/Device.h"
#include "app/UserDefaults.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ServiceRequestTest : public ServiceTest {};

bool has(const ServiceRequest& request, const char* name) {
    return request.field(name).has_value();
}

TEST_F(ServiceRequestTest, EveryPairCarriesTheFixedFieldsAndItsCredentials) {
    show();
    UserAccount::setMorvaneUserAccountEmailAddr("ann@example.com");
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
            const bool sendsEmail = task.credentials != ServiceCredentials::None;
            const bool sendsPassword = task.credentials == ServiceCredentials::Required ||
                                       (task.credentials == ServiceCredentials::WhenStored && passwordStored);
            EXPECT_EQ(has(request, "email"), sendsEmail);
            EXPECT_EQ(has(request, "password"), sendsPassword);
        }
    }
    EXPECT_EQ(ServiceRequest::tasks().size(), 26u);
    EXPECT_EQ(ServiceRequest("tarotreaders", "listall").field("password"), std::nullopt)
        << "the list never sends the password";
}

TEST_F(ServiceRequestTest, PlainHttpRequestsUseTheSameHostAndPath) {
    ServiceRequest::setServiceURL("https://service.example.org");
    EXPECT_EQ(ServiceRequest("private", "credits").url(), "https://service.example.org/index.php");
    EXPECT_EQ(ServiceRequest("accounts", "recover").url(), "http://service.example.org/index.php");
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
    EXPECT_FALSE(ServiceRequest("private", "credits").succeeded({{"status", 1}}))
        << "a status that is no text";
}

TEST_F(ServiceRequestTest, TransportFaultsReachTheFailureHandler) {
    show();
    logInAsClient();
    const StandInFault::Kind faults[] = {StandInFault::Kind::Refuse, StandInFault::Kind::WrongContentType,
                                         StandInFault::Kind::DropConnection};
    for (const auto kind : faults) {
        service.addFault("private", "credits", {kind});
        int answers = 0;
        int failures = 0;
        ServiceRequest("private", "credits")
            .send([&](const foundation::Json&) { ++answers; },
                  [&](const services::HttpError&) { ++failures; });
        runUntilIdle();
        EXPECT_EQ(answers, 0) << static_cast<int>(kind);
        EXPECT_EQ(failures, 1) << static_cast<int>(kind);
    }
    ServiceRequest::setServiceURL("");
    int failures = 0;
    ServiceRequest("private", "credits").send({}, [&](const services::HttpError&) { ++failures; });
    runUntilIdle();
    EXPECT_EQ(failures, 1) << "no service configured is a failure, not silence";
}

TEST_F(ServiceRequestTest, TheDeviceTrioGoesOnlyWithAToken) {
    show();
    EXPECT_FALSE(ServiceRequest("register", "notifications").addDeviceTrio().field("token"));
    UserDefaults::saveDeviceToken(std::string("\x01\xab\x00\xff", 4));
    const ServiceRequest request = ServiceRequest("register", "notifications").addDeviceTrio();
    EXPECT_EQ(request.field("token"), "01ab00ff");
    EXPECT_EQ(request.field("device"), std::to_string(Device::hardware()));
    EXPECT_EQ(request.field("decks"), "0") << "the built-in deck is not counted";
}

TEST_F(ServiceRequestTest, FieldsArriveUnchanged) {
    show();
    logInAsClient();
    const std::string question = "Will it last? a=b&c+d\nÇa va ☾";
    ServiceRequest("reading", "reply").add("reading_id", 1).add("question", question).send({}, {});
    runUntilIdle();
    const auto sent = requests("reading", "reply");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "question"), question);
    EXPECT_EQ(field(sent[0], "appversion"), "<absent>");
}

} // namespace
