#include "AppForm.h"
#include "standin/ServiceFields.h"
#include "standin/StandInAccounts.h"
#include "standin/StandInReadings.h"
#include "standin/StandInService.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iterator>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

// A bare connection to the service, for clients that misbehave.
class RawConnection {
  public:
    // `receiveBuffer` (bytes) small makes a client that reads nothing stall its answer soon.
    explicit RawConnection(int port, int receiveBuffer = 0) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        // A zero or negative size leaves the system's default receive buffer in place, so only
        // tests that pass a size shrink it.
        if (receiveBuffer > 0) {
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The constructor never throws: a failed connect only leaves connected false, so every
        // test that relies on the connection asserts it first.
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Copying is deleted so that no two objects ever close the same descriptor, which is why the
    // tests keep many of these in vectors of unique_ptr.
    ~RawConnection() { ::close(fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // MSG_NOSIGNAL turns a send on a connection the service has already closed into an error
    // return instead of SIGPIPE, which would end the whole test process. The result is ignored: a
    // send that fails shows only in what a later receive reads.
    void send(const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // What the service sends until it closes the connection or falls silent for `seconds`.
    std::string receive(int seconds) {
        std::string got;
        pollfd watched{fd, POLLIN, 0};
        char buffer[4096];
        // The timeout restarts with every poll, so it bounds the silence between pieces rather
        // than the total time. receive(0) therefore only drains what has already arrived: a poll
        // with timeout 0 returns at once, and the loop ends as soon as nothing more is waiting.
        while (::poll(&watched, 1, seconds * 1000) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // Zero is the service's orderly close and a negative value a failure such as a reset;
            // both count as closed. A loop that ends on the timeout leaves closed false, which the
            // deadline tests use to tell a cut-off connection from a silent one.
            if (n <= 0) {
                closed = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // The first piece the service sends, waiting at most `seconds` for it; the rest stays unread.
    std::string receiveFirst(int seconds) {
        pollfd watched{fd, POLLIN, 0};
        char buffer[1024];
        if (::poll(&watched, 1, seconds * 1000) <= 0) {
            return {};
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    int fd;
    bool connected = false;
    bool closed = false;
};

// Counts matches that may overlap, because the next search starts one character after each match
// rather than after its end: occurrences("aaa", "aa") is 2.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The answer's JSON; an answer that did not come reads as a status naming why, so that a check of
// it fails with that reason instead of throwing on a missing value.
Json answerOf(const httplib::Result& result) {
    // An httplib::Result is false when no response came at all, for example on a refused
    // connection or a read timeout; the error's name goes into the status, so a later EXPECT_EQ on
    // "status" prints why instead of failing on an absent field.
    if (!result) {
        return {{"status", "no answer: " + httplib::to_string(result.error())}};
    }
    // The parse is called with exceptions off, so a body that is not JSON does not throw here.
    return Json::parse(result->body, nullptr, false);
}

// A request head that never ends, as a slow client trickles it.
const std::string unfinishedHead = "POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

// Gives every TEST_F a running service with the journal kept and a client already pointed at it,
// both torn down with the test.
class StandInServiceTest : public ::testing::Test {
  protected:
    // A request under the sanitizers on a busy machine may take many seconds: the client waits as
    // long as it takes, so that a verdict never depends on the machine's speed.
    StandInServiceTest() : port(service.start()), client("127.0.0.1", port) { client.set_read_timeout(120); }

    // Every app request goes to /index.php as a form built by appForm for the given view and task,
    // and any missing answer comes back as a readable status through answerOf.
    Json post(const std::string& view, const std::string& task, httplib::Params fields = {}) {
        return answerOf(client.Post("/index.php", appForm(view, task, std::move(fields))));
    }
    // httplib::Params is a std::multimap, so emplace adds the demo client's credentials beside any
    // email or password already in fields rather than replacing them; callers of asClient pass
    // neither.
    Json asClient(const std::string& view, const std::string& task, httplib::Params fields = {}) {
        fields.emplace("email", StandInService::demoClientEmail);
        fields.emplace("password", StandInService::demoClientPassword);
        return post(view, task, std::move(fields));
    }

    // Must stay declared before port and client: members are built in declaration order, and the
    // constructor's initializer list calls service.start() for port and then builds client from
    // port, so moving this below them would start a service not yet constructed.
    StandInService service{{":memory:", PasswordHash::Cost::Minimal, StandInOptions::Journal::Kept}};
    int port;
    httplib::Client client;
};

TEST_F(StandInServiceTest, EveryAuthenticatedRequestChecksTheCredentials) {
    // Lists each view and task that needs an account; each is tried once with a wrong password and
    // once with no credentials at all.
    const std::pair<const char*, const char*> authenticated[] = {
        {"private", "credits"},  {"private", "sync"},    {"packages", "enquire"},
        {"packages", "reading"}, {"reading", "enquire"}, {"reading", "spreadreading"},
        {"reading", "upload"},   {"reading", "fetch"},   {"reading", "refresh"},
        {"reading", "reply"},    {"clients", "upload"},  {"clients", "submit"},
    };
    // Repeated failures are soon refused without a check; either way nothing is answered.
    const auto refused = [](const Json& answer) {
        // Both answers count as a refusal because the demo client's failures pile up across the
        // loop: with twelve pairs and two bad requests each, twenty-four failures go to one
        // account, far more than the throttle lets be checked.
        return answer["status"] == "Login Error" || answer["status"] == "Too Many Attempts";
    };
    for (const auto& [view, task] : authenticated) {
        const Json wrong =
            post(view, task, {{"email", StandInService::demoClientEmail}, {"password", "guess"}});
        EXPECT_TRUE(refused(wrong)) << view << "/" << task << ": " << wrong;
        const Json none = post(view, task);
        EXPECT_TRUE(refused(none)) << view << "/" << task << ": " << none;
    }
    // A fresh account, untouched by the failures above, still logs in, so the refusals came from
    // the credentials and the throttle is kept per account, not for the whole service.
    service.createAccount("second@example.com", "second-pass", 5000, "2");
    EXPECT_EQ(
        post("private", "credits", {{"email", "second@example.com"}, {"password", "second-pass"}})["status"],
        "ok");
}

TEST_F(StandInServiceTest, TheCredentialsOfAnAccountAreAnswered) {
    // The demo client is seeded into every service with 5000 credits and groups "2", the values
    // checked below.
    const Json right = asClient("private", "credits");
    EXPECT_EQ(right["status"], "ok");
    EXPECT_EQ(right["email"], StandInService::demoClientEmail);
    EXPECT_EQ(right["credits"], 5000);
    EXPECT_EQ(right["groups"], "2");
}

TEST_F(StandInServiceTest, RepeatedWrongPasswordsAreThrottledWhileOtherAccountsGoOn) {
    const httplib::Params reader{{"email", StandInService::demoReaderEmail},
                                 {"password", StandInService::demoReaderPassword}};
    // The reader's right password is verified once before any guessing starts, which the last part
    // of the test relies on.
    EXPECT_EQ(post("private", "credits", reader)["status"], "ok");
    std::vector<std::string> answers;
    // Ten wrong guesses at the demo client alternate with logins of the reader, and every reader
    // login must stay ok while the client's account is being throttled.
    for (int i = 0; i < 10; ++i) {
        answers.push_back(post("private", "credits",
                               {{"email", StandInService::demoClientEmail},
                                {"password", "guess-" + std::to_string(i)}})["status"]);
        EXPECT_EQ(post("private", "credits", reader)["status"], "ok") << "another account goes on";
    }
    // Only the first failuresPerAccount guesses are checked and answered Login Error; the rest are
    // turned away unchecked. Since the tenth answer must be Too Many Attempts, this test holds
    // only while that constant stays below 10.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "Login Error"), PasswordCheck::failuresPerAccount);
    EXPECT_EQ(answers.back(), "Too Many Attempts");
    EXPECT_EQ(asClient("private", "credits")["status"], "Too Many Attempts")
        << "not even the right password is checked until the pause is over";

    // A password verified before the guessing began is still taken.
    for (int i = 0; i < 10; ++i) {
        // The answers are left unchecked: the reader's own wrong guesses turn from Login Error to
        // Too Many Attempts, and only the right-password login after them matters.
        post("private", "credits", {{"email", StandInService::demoReaderEmail}, {"password", "guess"}});
    }
    EXPECT_EQ(post("private", "credits", reader)["status"], "ok");
}

TEST_F(StandInServiceTest, KeepsNoJournalUnlessAsked) {
    // A second service, built without Journal::Kept, runs beside the fixture's one on a port of
    // its own.
    StandInService plain{{":memory:", PasswordHash::Cost::Minimal}};
    // start() without a port argument returns the port the service listens on, which is all the
    // client needs.
    httplib::Client plainClient("127.0.0.1", plain.start());
    auto result = plainClient.Post("/index.php", appForm("private", "credits",
                                                         {{"email", StandInService::demoClientEmail},
                                                          {"password", StandInService::demoClientPassword}}));
    ASSERT_TRUE(result);
    EXPECT_EQ(Json::parse(result->body)["status"], "ok");
    // Even after a successful request the journal holds nothing, so a journal is kept only when
    // the options ask for one.
    EXPECT_TRUE(plain.journal().empty());
}

TEST_F(StandInServiceTest, SlowClientsLeaveRoomForTheApp) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    // Each of the fifty connections sends a head that never ends and stays open for the rest of
    // the test, so each one is a client the service is still waiting on.
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(slow.back()->connected);
        slow.back()->send(unfinishedHead);
    }
    // With keep-alive the three requests below share one connection, and is_socket_open afterwards
    // shows the service neither cut that connection nor made the app reconnect while the slow
    // clients were still pending.
    client.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(asClient("private", "credits")["status"], "ok");
    }
    EXPECT_TRUE(client.is_socket_open()) << "one connection serves the app's requests one after another";
}

TEST(StandInServerLimits, AConnectionMustSendItsRequestWithinTheDeadline) {
    StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
    // Long enough that all three connections are in before the first is cut off, even on a loaded
    // machine under the sanitizers.
    options.limits.requestDeadline = std::chrono::milliseconds(1500);
    // With two connections allowed and no waiting queue, a third concurrent connection has nowhere
    // to go and is answered 503 at once.
    options.limits.connections = 2;
    options.limits.waiting = 0;
    StandInService service(options);
    const int port = service.start();

    RawConnection trickling(port);
    trickling.send(unfinishedHead);
    RawConnection waiting(port);
    RawConnection third(port);
    // receive(2) waits for up to two seconds of silence, time enough for the refusal to arrive
    // even on a slow machine.
    EXPECT_NE(third.receive(2).find("HTTP/1.1 503"), std::string::npos) << "over the connection limit";
    // receive(0) only looks at what has already arrived, so this checks that the second connection
    // was not refused at once; it does not wait for an answer.
    EXPECT_EQ(waiting.receive(0).find("HTTP/1.1 503"), std::string::npos)
        << "within the limit, although its thread was only just made";
    // One byte a second keeps the head unfinished; six rounds of about a second each run well past
    // the 1500 ms deadline, and the loop stops early once receive sees the service close the
    // connection.
    for (int i = 0; i < 6 && !trickling.closed; ++i) {
        trickling.send("x");
        trickling.receive(1);
    }
    EXPECT_TRUE(trickling.closed) << "a request that does not arrive in time is cut off";
}

TEST(StandInServerLimits, ARequestPastItsDeadlineIsAnsweredOnceAndEndsItsConnection) {
    StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
    // Header lines go out about 150 ms apart, so the 500 ms deadline passes after roughly four of
    // them while more keep coming.
    options.limits.requestDeadline = std::chrono::milliseconds(500);
    StandInService service(options);
    RawConnection dribbling(service.start());
    dribbling.send("POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    std::string answers;
    // Up to twelve lines, about 1.8 s in all; each receive(0) gathers whatever answer has already
    // come without waiting.
    for (int line = 0; line < 12 && !dribbling.closed; ++line) {
        dribbling.send("X-Slow: " + std::to_string(line) + "\r\n");
        answers += dribbling.receive(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // A last wait of up to one second of silence collects a late answer and lets receive notice
    // the close.
    answers += dribbling.receive(1);
    EXPECT_TRUE(dribbling.closed);
    // Exactly one status line over the whole exchange: the deadline answer is sent once, and the
    // header lines that keep arriving after it are not read as new requests with answers of their
    // own.
    EXPECT_EQ(occurrences(answers, "HTTP/1.1 "), 1u) << "the lines after the deadline are no new requests";
}

TEST(StandInServerLimits, SlowAndIdleConnectionsGiveWayToWaitingOnes) {
    StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
    // Four threads and a queue of eight: the four connections below fill every thread, so the
    // app's request can only be answered if the server frees one of them.
    options.limits.connections = 4;
    options.limits.waiting = 8;
    StandInService service(options);
    const int port = service.start();
    std::vector<std::unique_ptr<RawConnection>> holding;
    for (int i = 0; i < 4; ++i) {
        holding.push_back(std::make_unique<RawConnection>(port));
        // Even-numbered connections trickle an unfinished head and odd-numbered ones send nothing
        // at all, so both kinds of holder are present.
        if (i % 2 == 0) {
            holding.back()->send(unfinishedHead);
        }
    }
    // The pause gives the service time to accept all four connections before the app's request
    // arrives behind them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::Client app("127.0.0.1", port);
    // The three-second read timeout is the measure of the test: the app's answer must come well
    // before any of the held connections would otherwise end.
    app.set_read_timeout(3, 0);
    // The guideprice request for spread 305 needs no account, so it exercises the server's
    // scheduling rather than login.
    const auto answer = app.Post("/index.php", appForm("tarotreaders", "guideprice", {{"spread", "305"}}));
    ASSERT_TRUE(answer) << "all four threads stay held";
    EXPECT_EQ(answer->status, 200);
}

// Clients that ask for a deck package and then read nothing of it hold every thread with an
// answer that cannot leave; a request of the app coming after them is still answered, long before
// the answers' own stall limit.
TEST(StandInServerLimits, AnswersNobodyReadsGiveWayToWaitingRequests) {
    StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
    options.limits.connections = 8;
    // Ten minutes is far beyond the app's 120-second wait below, so the stall limit cannot be what
    // frees the threads.
    options.limits.answerStall = std::chrono::minutes(10);
    StandInService service(options);
    // Far more than the loopback holds in its buffers for a client that reads nothing.
    service.shop().setPackage("deck.tidewater", std::string(8 * 1024 * 1024, 'p'));
    const int port = service.start();
    std::vector<std::unique_ptr<RawConnection>> readingNothing;
    // One connection for every thread the service has, so each thread is given a package answer
    // that cannot leave.
    for (std::size_t i = 0; i < options.limits.connections; ++i) {
        // A 4096-byte receive buffer lets very little of the 8 MB package drain into the client
        // side, so the service's send stays blocked.
        readingNothing.push_back(std::make_unique<RawConnection>(port, 4096));
        readingNothing.back()->send("GET /store/content/deck.tidewater HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // rfind with position 0 only matches at the very start, so this is a starts-with test on
        // the status line; receiveFirst leaves the rest of the package unread on purpose.
        ASSERT_EQ(readingNothing.back()->receiveFirst(60).rfind("HTTP/1.1 200", 0), 0u)
            << "connection " << i << " is served its package";
    }
    httplib::Client app("127.0.0.1", port);
    app.set_read_timeout(120);
    const auto answer = app.Post("/index.php", appForm("tarotreaders", "guideprice", {{"spread", "305"}}));
    ASSERT_TRUE(answer) << "the answers nobody reads keep every thread";
    EXPECT_EQ(answer->status, 200);
}

TEST(StandInServerLimits, PipelinedRequestsAreAllAnsweredBeforeTheConnectionCloses) {
    StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
    StandInService service(options);
    RawConnection pipelining(service.start());
    const std::string form = "format=raw&option=com_mobileapp&view=tarotreaders&task=guideprice&spread=305";
    // Large enough that the requests past the last one served are still in the socket, unread.
    const std::string padding = "X-Padding: " + std::string(5000, 'p') + "\r\n";
    // Each request is a complete form POST whose Content-Length matches the form exactly, so all
    // of them are well formed and differ only in how many arrive on one connection.
    const std::string request = "POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n" + padding +
                                "Content-Type: "
                                "application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(form.size()) + "\r\n\r\n" + form;
    std::string all;
    // Five more requests than the service answers on one connection, so some are sure to be left
    // over when it closes.
    for (std::size_t i = 0; i < options.limits.requestsPerConnection + 5; ++i) {
        all += request;
    }
    // Read as they come, as a client does, while the rest is still being sent.
    std::thread sender([&] { pipelining.send(all); });
    // Gathers the answers until the service closes or stays silent for five seconds.
    const std::string answers = pipelining.receive(5);
    sender.join();
    // Exactly requestsPerConnection answers come with 200, and the requests after them get none
    // before the close checked next.
    EXPECT_EQ(occurrences(answers, "HTTP/1.1 200"), options.limits.requestsPerConnection);
    EXPECT_TRUE(pipelining.closed);
}

// One thread for every request: clients that send their bodies, however fast, without finishing
// them, and a client that takes a package paced over minutes, hold none; the app's request is
// answered while they go on. (Their deadlines are far beyond the app's wait.)
TEST(StandInServerLimits, UnfinishedRequestsAndPacedPackagesHoldNoThread) {
    StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
    // A single thread, so any request or package that kept it would leave the app's request
    // unanswered within its wait.
    options.limits.connections = 1;
    options.limits.requestDeadline = std::chrono::minutes(10);
    StandInService service(options);
    // 400 KB spread over 600 seconds, so only a small part of the package can have left by the
    // time the test checks.
    service.shop().setPackage("deck.tidewater", std::string(400 * 1024, 'p'));
    service.shop().setDeliverySeconds(600);
    const int port = service.start();
    RawConnection package(port);
    package.send("GET /store/content/deck.tidewater HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // Confirms the paced package has started before the other connections arrive.
    ASSERT_EQ(package.receiveFirst(60).rfind("HTTP/1.1 200", 0), 0u);
    std::vector<std::unique_ptr<RawConnection>> sending;
    for (int i = 0; i < 4; ++i) {
        sending.push_back(std::make_unique<RawConnection>(port));
        // Each body announces 1,000,000 bytes but sends only 900,000, so 100,000 bytes stay
        // missing and none of the four requests can ever finish.
        sending.back()->send("POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                             "application/x-www-form-urlencoded\r\nContent-Length: 1000000\r\n\r\n" +
                             std::string(900000, 'a'));
    }
    httplib::Client app("127.0.0.1", port);
    app.set_read_timeout(120);
    const auto answer = app.Post("/index.php", appForm("tarotreaders", "guideprice", {{"spread", "305"}}));
    ASSERT_TRUE(answer) << "a request or the package keeps the only thread";
    EXPECT_EQ(answer->status, 200);
    for (const auto& connection : sending) {
        // receive(0) only looks at what has already arrived: nothing has come back to the
        // unfinished requests, so they are neither answered nor refused yet.
        EXPECT_EQ(connection->receive(0), "") << "the unfinished requests are still awaited";
    }
    // Only a little of the 400 KB package has arrived by now, so the package is still being paced.
    EXPECT_LT(package.receive(0).size(), 400u * 1024) << "the package is still paced";
}

// Bodies in flight on all connections together stay within the memory budget: a body that does not
// fit in what is left is not read, and waits, without a thread, until the bodies before it are done;
// one still waiting at its request's deadline is answered 503 with Retry-After.
TEST(StandInServerLimits, BodiesBeyondTheMemoryBudgetWaitForTheirShare) {
    // Returns the head and the body separately so a test can send the head with only part of the
    // body and hold the rest back.
    const auto request = [](std::size_t padding) {
        const std::string form =
            "format=raw&option=com_mobileapp&view=tarotreaders&task=guideprice&spread=305"
            "&padding=" +
            std::string(padding, 'a');
        return std::pair{"POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                         "application/x-www-form-urlencoded\r\nContent-Length: " +
                             std::to_string(form.size()) + "\r\n\r\n",
                         form};
    };
    // The large form's body is 900 KB of padding plus the short fixed fields, the small one's 200
    // KB plus the same fields.
    const auto [largeHead, largeBody] = request(900 * 1024);
    const auto [smallHead, smallBody] = request(200 * 1024);
    // The same setup runs twice: once the large body is completed, and once it never is and a 1000
    // ms deadline ends the small request's wait.
    for (const bool largeFinishes : {true, false}) {
        StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
        // At a body cost of 4, the large body claims about 4 × 921,600 = 3,686,400 bytes of the
        // 4,194,304-byte budget, leaving about 500 KB, while the small body needs about 4 ×
        // 204,800 = 819,200 bytes, which does not fit until the large body is done.
        options.limits.memoryBudget = 4 * 1024 * 1024;
        options.limits.bodyCost = 4;
        options.limits.connections = 1;
        if (!largeFinishes) {
            options.limits.requestDeadline = std::chrono::milliseconds(1000);
        }
        StandInService service(options);
        const int port = service.start();
        RawConnection large(port);
        // The head and the first 1000 bytes of the body are sent, enough for the service to read
        // the head and take the large body's share.
        large.send(largeHead + largeBody.substr(0, 1000));
        // Answered after the large head was read, which took the large body's share.
        httplib::Client app("127.0.0.1", port);
        app.set_read_timeout(120);
        const auto answer =
            app.Post("/index.php", appForm("tarotreaders", "guideprice", {{"spread", "305"}}));
        ASSERT_TRUE(answer) << "a small request fits beside the large one";
        EXPECT_EQ(answer->status, 200);
        RawConnection small(port);
        // The small request is sent complete, so only the memory budget can keep it from being
        // answered.
        small.send(smallHead + smallBody);
        if (largeFinishes) {
            // receive(0) only checks what has already arrived: nothing yet, so the small body is
            // held back while the large one holds most of the budget.
            EXPECT_EQ(small.receive(0), "") << "the small body waits while the large one holds the budget";
            // Sends the rest of the large body, starting at byte 1000, so its request can finish
            // and give its share back.
            large.send(largeBody.substr(1000));
            EXPECT_EQ(large.receiveFirst(60).rfind("HTTP/1.1 200", 0), 0u) << "the large body is taken";
            // The small request is answered only after the large one, in the order the budget
            // frees.
            EXPECT_EQ(small.receiveFirst(60).rfind("HTTP/1.1 200", 0), 0u) << "then the small one";
        } else {
            // The large body never completes, so the small one waits for its share until its own
            // 1000 ms deadline, and the refusal arrives within the sixty seconds of silence
            // allowed here.
            const std::string refused = small.receive(60);
            EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;
            EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos);
            EXPECT_NE(refused.find(R"("status":"Busy")"), std::string::npos);
            EXPECT_TRUE(small.closed);
        }
    }
}

// A sync takes the share of memory its answer may need (twice the largest store an account
// keeps) before it keeps anything: while a large body holds too much of the budget, a sync is
// answered 503 with Retry-After and the account's spreads are as they were; once the body is done,
// a sync goes through.
TEST(StandInServerLimits, ASyncBeyondTheMemoryBudgetIsAnsweredBusyAndKeepsNothing) {
    StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
    // Once the large body below holds its 4 MB (1,048,576 bytes at body cost 4), what remains
    // equals exactly the 2 × largestStoreText a sync reserves, and in that state the test expects
    // the sync to be refused.
    options.limits.memoryBudget = 2 * StandInAccounts::largestStoreText + 4 * 1024 * 1024;
    options.limits.bodyCost = 4;
    StandInService service(options);
    const int port = service.start();
    httplib::Client client("127.0.0.1", port);
    // Builds a sync of count spreads whose created values are consecutive, so no two replace each
    // other within one sync.
    const auto sync = [&](int count) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            list.push_back({{"created", std::to_string(1700000000 + i)}, {"type", 305}});
        }
        return client.Post("/index.php", httplib::MultipartFormDataItems{
                                             {"format", "raw", "", ""},
                                             {"option", "com_mobileapp", "", ""},
                                             {"view", "private", "", ""},
                                             {"task", "sync", "", ""},
                                             {"email", StandInService::demoClientEmail, "", ""},
                                             {"password", StandInService::demoClientPassword, "", ""},
                                             {"spreads", list.dump(), "", ""}});
    };
    // Holds 4 MB of the budget until the rest of its body comes.
    RawConnection large(port);
    // Announces a 1,048,576-byte body but sends only its first ten bytes, so the body stays in
    // flight.
    large.send("POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
               "application/x-www-form-urlencoded\r\nContent-Length: 1048576\r\n\r\nformat=raw");
    // Answered after the large head was read, which took the large body's share.
    ASSERT_TRUE(client.Post("/index.php", appForm("tarotreaders", "guideprice", {{"spread", "305"}})));
    // A hundred spreads, all of which the refused sync must leave unstored.
    const auto refused = sync(100);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
    EXPECT_EQ(answerOf(refused)["status"], "Busy");
    // Completes the large body, 1,048,576 − 10 bytes after the ten already sent.
    large.send(std::string(1048576 - 10, 'a'));
    // Waiting for the large request's answer makes sure its share is released before the next
    // sync.
    large.receiveFirst(60);
    const Json taken = answerOf(sync(1));
    EXPECT_EQ(taken["status"], "ok");
    // The one spread sent now has the same created value as the first of the refused hundred, and
    // a count of one shows none of that batch was kept.
    EXPECT_EQ(taken["spreads"].size(), 1u) << "the refused sync kept none of its spreads";
}

TEST(StandInServerLimits, ABodyOverTheLimitIsRefusedBeforeItIsRead) {
    StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
    options.limits.largestBody = 1024 * 1024;
    StandInService service(options);
    const int port = service.start();
    // The same oversized request is tried plain and with Expect: 100-continue, and both must be
    // refused the same way.
    for (const std::string expect : {"", "Expect: 100-continue\r\n"}) {
        RawConnection huge(port);
        // The announced 209,715,200 bytes are 200 MB, two hundred times the 1 MB limit, while only
        // "format=raw" of the body is ever sent.
        huge.send("POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                  "application/x-www-form-urlencoded\r\nContent-Length: 209715200\r\n" +
                  expect + "\r\nformat=raw");
        // Both the 413 and the close must arrive with only ten bytes of the body sent, so the
        // refusal comes from the head alone.
        const std::string answer = huge.receive(2);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 413") << expect;
        EXPECT_TRUE(huge.closed) << expect;
    }
    httplib::Client fits("127.0.0.1", port);
    // A multipart request with a 900 KB file part stays under the 1 MB limit counted with its part
    // headers, and recovery needs no account, so a 200 shows a large body that fits is still
    // taken.
    const httplib::MultipartFormDataItems nearLimit = {
        {"format", "raw", "", ""},
        {"option", "com_mobileapp", "", ""},
        {"view", "accounts", "", ""},
        {"task", "recover", "", ""},
        {"padding", std::string(900 * 1024, 'a'), "a.txt", ""}};
    auto taken = fits.Post("/index.php", nearLimit);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 200);
}

TEST_F(StandInServiceTest, TextThatIsNotUtf8IsRefusedAndStoredTextNeverBreaksAnAnswer) {
    // The name fields carry bytes that are not UTF-8, and the refusal must come before any account
    // is made.
    const Json name = post("accounts", "register",
                           {{"firstname", "\xFF\xFE"},
                            {"name", "\xFF\xFE Holt"},
                            {"email", "bytes@example.com"},
                            {"password", "tarot-7"},
                            {"password2", "tarot-7"}});
    EXPECT_EQ(name["status"], "Error");
    EXPECT_EQ(post("private", "credits", {{"email", "bytes@example.com"}, {"password", "tarot-7"}})["status"],
              "Login Error")
        << "no account was made";
    // The valid samples cover two-byte, three-byte and four-byte characters and the empty string.
    for (const char* valid : {"Zoë", "日本", "🌙", ""}) {
        EXPECT_TRUE(ServiceFields::isUtf8(valid)) << valid;
    }
    // Each of these byte sequences must be rejected by the check, although some of them look like
    // the start of a valid sequence.
    for (const char* invalid : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "a\x80"}) {
        EXPECT_FALSE(ServiceFields::isUtf8(invalid)) << invalid;
    }

    // A draft stored before input was checked still leaves the desk answering.
    const long long readingID = asClient("packages", "reading", {{"package", "1"}})["reading"]["id"];
    // setDeskDraft writes straight into storage, bypassing the UTF-8 check that requests go
    // through.
    service.setDeskDraft(readingID, "draft \xFF\xFE", 0);
    auto desk = client.Post("/index.php", appForm("clients", "upload",
                                                  {{"email", StandInService::demoReaderEmail},
                                                   {"password", StandInService::demoReaderPassword}}));
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->status, 200);
    // cpp-httplib puts an EXCEPTION_WHAT header on a response when a handler throws, so its
    // absence shows the stored bytes did not make the answer throw.
    EXPECT_FALSE(desk->has_header("EXCEPTION_WHAT"));
    const Json answer = Json::parse(desk->body);
    EXPECT_EQ(answer["status"], "ok");
    // The answer is still valid JSON: each of the two bad bytes comes out as one U+FFFD
    // replacement character, and the readable part of the draft is kept.
    EXPECT_EQ(answer["readings"][0]["saved"], "draft \uFFFD\uFFFD");
}

TEST_F(StandInServiceTest, AnOrderNamesAMediumThePackageOffers) {
    // A medium id far beyond any the service holds is refused as an error, not taken as some other
    // medium.
    EXPECT_EQ(asClient("packages", "reading", {{"package", "1"}, {"medium", "999999999999999999"}})["status"],
              "Error");
    // Package 2 does not offer medium 2, so a medium that exists but is not offered is refused
    // too.
    EXPECT_EQ(asClient("packages", "reading", {{"package", "2"}, {"medium", "2"}})["status"], "Error");
    // Neither refused order charged anything: the balance is still the demo client's 5000.
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000) << "nothing was charged";
    const Json spoken = asClient("packages", "reading", {{"package", "1"}, {"medium", "2"}});
    ASSERT_EQ(spoken["status"], "ok");
    EXPECT_EQ(spoken["reading"]["format"], 2);
    // With no medium given, the reading takes the first medium the package offers.
    EXPECT_EQ(asClient("packages", "reading", {{"package", "3"}})["reading"]["format"], 1)
        << "without a medium the package's first";
}

// A port another stand-in listens on is refused, never shared: one port, one service.
TEST(StandInPort, APortInUseIsRefused) {
    StandInService first{{":memory:", PasswordHash::Cost::Minimal}};
    const int port = first.start();
    StandInService second{{":memory:", PasswordHash::Cost::Minimal}};
    // start with a port another service already listens on throws rather than sharing the port.
    EXPECT_ANY_THROW(second.start(port));
}

// A reading the reader declines is refunded to its client, once.
TEST_F(StandInServiceTest, ADeclinedReadingGivesItsClientTheCreditsBack) {
    const Json order = asClient("packages", "reading", {{"package", "1"}});
    ASSERT_EQ(order["status"], "ok");
    // Package 1 costs 1200 credits, so the order leaves 3800 of the demo client's 5000.
    ASSERT_EQ(service.credits(StandInService::demoClientEmail), 5000 - 1200);
    const auto reject = [&] {
        return post("clients", "reject",
                    {{"email", StandInService::demoReaderEmail},
                     {"password", StandInService::demoReaderPassword},
                     {"readingID", order["reading"]["id"].dump()},
                     {"message", "I cannot read for this question."}})["status"];
    };
    EXPECT_EQ(reject(), "ok");
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000);
    // A second decline of the same reading is refused as State Error, and the balance below stays
    // at 5000, so the refund happens only once.
    EXPECT_EQ(reject(), "State Error");
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000) << "refunded once";
}

// A package that asks for a photo says which from the start: its reading carries the package's
// attachment type as the request in force; one that asks for none carries none.
TEST_F(StandInServiceTest, APackageReadingCarriesThePhotoItAsksFor) {
    const struct {
        const char* package;
        long long status;
        const char* rup;
    } cases[] = {{"3", 8, "1"}, {"1", 1, ""}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.package);
        const Json answer = asClient("packages", "reading", {{"package", item.package}});
        ASSERT_EQ(answer["status"], "ok");
        EXPECT_EQ(answer["reading"]["status"], item.status);
        EXPECT_EQ(answer["reading"]["rup"], item.rup);
    }
}

TEST_F(StandInServiceTest, ADeviceFollowsTheAccountThatLastSignedInOnIt) {
    // Only the device token matters for the link; the credentials added by with decide which
    // account, if any, signs in on the device.
    const httplib::Params device{{"token", "a1b2c3"}, {"device", "1"}, {"decks", "0"}};
    const auto with = [&](const std::string& email, const std::string& password) {
        auto fields = device;
        fields.emplace("email", email);
        fields.emplace("password", password);
        return fields;
    };
    const std::string client = StandInService::demoClientEmail;
    const std::string reader = StandInService::demoReaderEmail;
    const struct {
        const char* step;
        httplib::Params fields;
        std::string linkedAfter;
    } steps[] = {
        {"the client signs in on the device", with(client, StandInService::demoClientPassword), client},
        {"a wrong password", with(reader, "guess"), client},
        {"an unknown account", with("nobody@example.com", "guess"), client},
        {"the reader signs in on it after the client's logout",
         with(reader, StandInService::demoReaderPassword), reader},
        {"the client signs in again", with(client, StandInService::demoClientPassword), client},
        {"the device after the client's logout", device, ""},
        {"a wrong password after the logout", with(reader, "guess"), ""},
        {"the reader signs in on it", with(reader, StandInService::demoReaderPassword), reader},
    };
    for (const auto& step : steps) {
        // The endpoint answers ok every time, even for a wrong password or an unknown account, so
        // only deviceAccount shows what each step did.
        EXPECT_EQ(post("register", "notifications", step.fields)["status"], "ok") << step.step;
        EXPECT_EQ(service.deviceAccount("a1b2c3"), step.linkedAfter) << step.step;
    }
}

TEST_F(StandInServiceTest, TheDeckCatalogueGivesVersionsAsText) {
    const Json decks = post("decks", "all");
    ASSERT_FALSE(decks.empty());
    // items() iterates an object's keys or an array's indices alike, so the check holds whichever
    // form the catalogue takes.
    for (const auto& [key, deck] : decks.items()) {
        EXPECT_TRUE(deck["version"].is_string()) << key;
    }
}

TEST_F(StandInServiceTest, RequestsOutsideTheProtocolAreRefused) {
    // A bare form carrying only view and task is refused at the HTTP level with 400, while an
    // unknown task inside a proper app form is answered 200 with an "Error" status.
    auto result = client.Post("/index.php", httplib::Params{{"view", "private"}, {"task", "credits"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_EQ(post("private", "secrets")["status"], "Error");
}

TEST_F(StandInServiceTest, RegistrationValidatesAndThenTheAccountLogsIn) {
    httplib::Params form{{"firstname", "Mira"},
                         {"name", "Mira Holt"},
                         {"username", "mira@example.com"},
                         {"email", "mira@example.com"},
                         {"password", "tarot-7"},
                         {"password2", "tarot-7"},
                         {"newsletter", "1"}};
    auto mismatched = form;
    // On this multimap, find gives the only password2 entry, which is changed so the two passwords
    // differ.
    mismatched.find("password2")->second = "other";
    EXPECT_EQ(post("accounts", "register", mismatched)["status"], "Registration Error");
    // A successful registration answers "OK" in capitals, unlike the lower-case "ok" of the other
    // requests.
    EXPECT_EQ(post("accounts", "register", form)["status"], "OK");
    // Registering the same form a second time is refused with a message about the existing email.
    EXPECT_EQ(post("accounts", "register", form)["error"],
              "An account with this email address already exists.");

    const Json login = post("private", "credits", {{"email", "mira@example.com"}, {"password", "tarot-7"}});
    EXPECT_EQ(login["status"], "ok");
    // A newly registered account starts with no credits.
    EXPECT_EQ(login["credits"], 0);
    EXPECT_EQ(post("accounts", "recover", {{"email", "nobody@example.com"}})["status"], "OK")
        << "recovery does not reveal who has an account";
}

// Every app on the machine registers from 127.0.0.1: the service may be given a larger share.
TEST(StandInRegistrations, AnAddressRegistersItsShareOfAccountsThenWaits) {
    // The default share and a share of 3 are both tried, each against a service of its own.
    for (const int share : {PasswordCheck::defaultRegistrationsPerAddress, 3}) {
        SCOPED_TRACE(share);
        StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
        options.registrationsPerAddress = share;
        StandInService service(options);
        httplib::Client client("127.0.0.1", service.start());
        client.set_read_timeout(120);
        // Every registration uses a different email, so only the per-address limit can make the
        // last one fail.
        const auto registering = [&](int n) {
            const std::string email = "user" + std::to_string(n) + "@example.com";
            return answerOf(client.Post("/index.php", appForm("accounts", "register",
                                                              {{"firstname", "Ann"},
                                                               {"name", "Ann Lee"},
                                                               {"username", email},
                                                               {"email", email},
                                                               {"password", "tarot-7"},
                                                               {"password2", "tarot-7"}})))["status"];
        };
        for (int n = 0; n < share; ++n) {
            EXPECT_EQ(registering(n), "OK") << n;
        }
        // Exactly share registrations go through and the next is refused.
        EXPECT_EQ(registering(share), "Too Many Attempts");
    }
}

TEST_F(StandInServiceTest, PasswordsAreStoredOnlyAsHashes) {
    // The folder is named by process id, so test processes running at the same time never share a
    // database file.
    const auto folder = std::filesystem::temp_directory_path() / ("standin-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The service lives only inside this block, so it is destroyed and whatever it writes on
        // closing is in the file before the file is read.
        StandInService onDisk({(folder / "service.sqlite").string(), PasswordHash::Cost::Minimal});
        onDisk.createAccount("ann@example.com", "plain-secret-42", 0, "2");
    }
    std::ifstream file(folder / "service.sqlite", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // The folder is removed before the checks, which work on the copy held in bytes.
    std::filesystem::remove_all(folder);
    // Finding the email proves the account reached the file, so the password's absence below means
    // it was not stored in plain text.
    EXPECT_NE(bytes.find("ann@example.com"), std::string::npos);
    EXPECT_EQ(bytes.find("plain-secret-42"), std::string::npos);
    // The demo client's password must be absent too, although that account is seeded into every
    // service.
    EXPECT_EQ(bytes.find(StandInService::demoClientPassword), std::string::npos);
}

TEST_F(StandInServiceTest, AnOrderResentWhileUnansweredIsChargedOnceAndALaterOneIsANewReading) {
    const httplib::Params order{{"package", "1"}, {"question", "Will we move this year?"}, {"medium", "1"}};
    EXPECT_EQ(asClient("packages", "enquire", {{"package", "1"}})["productID"], "pkg.heart");
    const Json first = asClient("packages", "reading", order);
    // The same order resent while its reading is unanswered returns the same reading and the same
    // balance, 5000 − 1200 = 3800.
    const Json again = asClient("packages", "reading", order);
    ASSERT_EQ(first["status"], "ok");
    EXPECT_EQ(first["credits"], 5000 - 1200);
    EXPECT_EQ(again["credits"], 5000 - 1200);
    EXPECT_EQ(again["reading"]["id"], first["reading"]["id"]);
    EXPECT_EQ(first["reading"]["reader_name"], "Isolde Marrow");
    // The question is stored as the text of a JSON array with the question as its one element.
    EXPECT_EQ(first["reading"]["question"], R"(["Will we move this year?"])");

    const long long firstID = first["reading"]["id"].get<long long>();
    service.changeReadings([&](StandInReadings& readings) {
        // Giving the reading an interpretation and status 7 through changeReadings makes the next
        // submission of the same order a new reading.
        readings.changeReading(firstID, {{"interpretation", "The cards say yes."}, {"status", 7}});
    });
    const Json second = asClient("packages", "reading", order);
    ASSERT_EQ(second["status"], "ok");
    EXPECT_NE(second["reading"]["id"], first["reading"]["id"]) << "the client ordered the same reading again";
    // Two readings have now been charged: 5000 − 2 × 1200 = 2600.
    EXPECT_EQ(second["credits"], 5000 - 2 * 1200);
    EXPECT_EQ(asClient("packages", "reading", order)["reading"]["id"], second["reading"]["id"])
        << "the new order's own resend finds it";

    const httplib::Params spread{{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}};
    const Json drawn = asClient("reading", "spreadreading", spread);
    ASSERT_EQ(drawn["status"], "ok");
    // A resent spread order finds its reading while that reading is unanswered.
    EXPECT_EQ(asClient("reading", "spreadreading", spread)["readingID"], drawn["readingID"]);
    service.changeReadings([&](StandInReadings& readings) {
        // After the reading is given status 10, the same spread order makes both a new reading and
        // a new spread.
        readings.changeReading(drawn["readingID"].get<long long>(), {{"status", 10}});
    });
    const Json redrawn = asClient("reading", "spreadreading", spread);
    ASSERT_EQ(redrawn["status"], "ok") << redrawn.dump();
    EXPECT_NE(redrawn["readingID"], drawn["readingID"]);
    EXPECT_NE(redrawn["spreadID"], drawn["spreadID"]);
}

// While an order's reading waits, the same order is that reading, whoever enquires in between: the
// app resending it, another device of the account enquiring, or the client placing it again after
// the app reported "Submission Error" and promised no second charge. Another question, package,
// cards or reader make another order.
TEST_F(StandInServiceTest, AnOrderIsChargedOnceWhateverIsAskedBetweenItsSubmissions) {
    enum class Reading { First, New };
    const struct {
        const char* what;
        const char* view;
        // Whether an enquiry (the fields' package, or spread and reader) comes before the submission.
        bool enquires;
        httplib::Params order;
        Reading reading;
    } steps[] = {
        {"a package",
         "packages",
         true,
         {{"package", "1"}, {"question", "Move?"}, {"medium", "1"}},
         Reading::New},
        {"its resend",
         "packages",
         false,
         {{"package", "1"}, {"question", "Move?"}, {"medium", "1"}},
         Reading::First},
        {"its resend after another device enquired",
         "packages",
         true,
         {{"package", "1"}, {"question", "Move?"}, {"medium", "1"}},
         Reading::First},
        {"the package again after a Submission Error",
         "packages",
         true,
         {{"package", "1"}, {"question", "Move?"}, {"medium", "1"}},
         Reading::First},
        {"another question, from another device",
         "packages",
         true,
         {{"package", "1"}, {"question", "Shall we move house?"}, {"medium", "1"}},
         Reading::New},
        {"another package", "packages", true, {{"package", "2"}, {"question", "Move?"}}, Reading::New},
        {"a spread",
         "reading",
         true,
         {{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}, {"rquestion", "Why?"}},
         Reading::New},
        {"its resend after another device enquired",
         "reading",
         true,
         {{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}, {"rquestion", "Why?"}},
         Reading::First},
        {"the spread again after a Submission Error",
         "reading",
         true,
         {{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}, {"rquestion", "Why?"}},
         Reading::First},
        {"other cards",
         "reading",
         true,
         {{"spread", "305"}, {"reader", "1"}, {"cards", "5,6,-7"}, {"deck", "1"}, {"rquestion", "Why?"}},
         Reading::New},
        {"another reader",
         "reading",
         true,
         {{"spread", "305"}, {"reader", "2"}, {"cards", "12,-47,3"}, {"deck", "1"}, {"rquestion", "Why?"}},
         Reading::New},
    };
    const std::string email = "many-orders@example.com";
    // 100,000 credits are enough for every new reading in the steps, so no step fails for lack of
    // credits.
    service.createAccount(email, "many-orders", 100000, "2");
    std::vector<Json> readings;
    // Holds the id of the most recent new reading, which every later First step must get back.
    Json first;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const long long before = service.credits(email);
        auto fields = step.order;
        fields.emplace("email", email);
        fields.emplace("password", "many-orders");
        // The enquiry is sent with the same fields as the order, just as the app sends it.
        if (step.enquires) {
            ASSERT_EQ(post(step.view, "enquire", fields)["status"], "ok");
        }
        const Json answer =
            post(step.view, step.view == std::string("packages") ? "reading" : "spreadreading", fields);
        ASSERT_EQ(answer["status"], "ok") << answer.dump();
        const long long after = service.credits(email);
        // The balance in the answer must match the balance the service stores after the step.
        EXPECT_EQ(answer["credits"], after);
        const Json id = answer["reading"]["id"];
        // A step that repeats an order gets the reading the last new order made and is charged
        // nothing.
        if (step.reading == Reading::First) {
            EXPECT_EQ(id, first) << "the reading the order made";
            EXPECT_EQ(after, before) << "not charged twice";
            continue;
        }
        // A new order gets an id no earlier step has had and lowers the balance.
        EXPECT_EQ(std::find(readings.begin(), readings.end(), id), readings.end()) << "a reading of its own";
        EXPECT_LT(after, before) << "and charged";
        readings.push_back(id);
        first = id;
    }
}

TEST_F(StandInServiceTest, AResendFindsItsOrderWhenTheOrderSpentTheBalance) {
    const struct {
        const char* view;
        const char* submission;
        long long price;
        httplib::Params order;
    } orders[] = {
        {"packages", "reading", 1200, {{"package", "1"}, {"question", "Shall I stay?"}, {"medium", "1"}}},
        {"reading",
         "spreadreading",
         0,
         {{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}}},
    };
    // Each order is taken by value because the table is const and the loop adds credentials and
    // later changes a field.
    for (auto order : orders) {
        // A price of 0 in the table means the spread's price is asked from the guideprice request
        // instead.
        const long long price =
            order.price ? order.price
                        : post("tarotreaders", "guideprice", {{"spread", "305"}})["credits"].get<long long>();
        const std::string email = std::string(order.view) + "@example.com";
        // The account gets exactly the price, so placing the order spends the whole balance.
        service.createAccount(email, "spend-all", price, "2");
        order.order.emplace("email", email);
        order.order.emplace("password", "spend-all");
        const Json first = post(order.view, "enquire", order.order);
        ASSERT_EQ(first["status"], "ok") << order.view;
        const Json placed = post(order.view, order.submission, order.order);
        ASSERT_EQ(placed["status"], "ok") << order.view;
        // An enquiry of the same order passes even at a balance of 0, because it is the order
        // already paid.
        EXPECT_EQ(post(order.view, "enquire", order.order)["status"], "ok")
            << order.view << ": the client orders again after a lost answer";
        const Json resent = post(order.view, order.submission, order.order);
        EXPECT_EQ(resent["status"], "ok") << order.view << ": " << resent;
        EXPECT_EQ(resent["reading"]["id"], placed["reading"]["id"]) << order.view;
        EXPECT_EQ(resent["credits"], 0) << order.view;
        EXPECT_EQ(service.credits(email), 0) << order.view << ": charged once";
        // Changing the package to 2, or the reader to 2, makes another order, which a zero balance
        // cannot pay.
        order.order.find(order.view == std::string("packages") ? "package" : "reader")->second = "2";
        EXPECT_EQ(post(order.view, "enquire", order.order)["status"], "Insufficient Credits")
            << order.view << ": another order is not paid yet";
    }
}

TEST_F(StandInServiceTest, OrdersAreRefusedForUnavailableReadersAndShortBalances) {
    const Json unavailable = asClient("reading", "enquire", {{"spread", "305"}, {"reader", "4"}});
    EXPECT_EQ(unavailable["reader"], "Unavailable");
    // 100 credits are fewer than package 2 costs.
    service.createAccount("poor@example.com", "poor-pass", 100, "2");
    const Json poor = post("packages", "enquire",
                           {{"email", "poor@example.com"}, {"password", "poor-pass"}, {"package", "2"}});
    EXPECT_EQ(poor["status"], "Insufficient Credits");

    const Json spread = asClient("reading", "spreadreading",
                                 {{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}});
    ASSERT_EQ(spread["status"], "ok");
    EXPECT_EQ(spread["readerID"], 1);
    // spreadRef is "SPR-" followed by the spread's web id.
    EXPECT_EQ(spread["spreadRef"], "SPR-" + spread["spreadID"].dump());
    EXPECT_EQ(spread["reading"]["id"], spread["readingID"]);
}

TEST_F(StandInServiceTest, NoClientSpreadGetsTheDemonstrationSpreadsWebID) {
    const httplib::Params order{{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}};
    const Json first = asClient("reading", "spreadreading", order);
    ASSERT_EQ(first["status"], "ok");
    // New spreads get web ids above 1, so no client's spread ever gets the demonstration spread's
    // id.
    EXPECT_GT(first["spreadID"].get<long long>(), 1) << "web id 1 is the demonstration spread";

    service.createAccount("new@example.com", "new-pass", 5000, "2");
    const Json other = post("reading", "spreadreading",
                            {{"email", "new@example.com"},
                             {"password", "new-pass"},
                             {"spread", "305"},
                             {"reader", "2"},
                             {"cards", "1,2,3"},
                             {"deck", "1"}});
    ASSERT_EQ(other["status"], "ok");
    // A second account's spread gets a larger web id again.
    EXPECT_GT(other["spreadID"].get<long long>(), first["spreadID"].get<long long>());
}

// A second order of a spread the service already holds names it by its web id and reads that row;
// an id the account does not own is never taken.
TEST_F(StandInServiceTest, AnOrderNamingItsSpreadUsesThatSpreadsRow) {
    const httplib::Params order{{"spread", "305"}, {"reader", "1"}, {"cards", "12,47,3"}, {"deck", "1"}};
    const Json first = asClient("reading", "spreadreading", order);
    ASSERT_EQ(first["status"], "ok");
    const std::string webid = first["spreadID"].dump();

    httplib::Params again = order;
    // pid names the first spread by its web id; the reader is changed so the order is another one
    // and not a resend.
    again.emplace("pid", webid);
    again.find("reader")->second = "2";
    const Json second = asClient("reading", "spreadreading", again);
    ASSERT_EQ(second["status"], "ok") << second.dump();
    EXPECT_EQ(second["spreadID"], first["spreadID"]);
    EXPECT_EQ(second["spreadRef"], first["spreadRef"]);
    EXPECT_NE(second["readingID"], first["readingID"]);
    // The reading's spreads field holds the web id as text.
    EXPECT_EQ(second["reading"]["spreads"], webid);

    service.createAccount("new@example.com", "new-pass", 5000, "2");
    // Another account's spread id, the demonstration id 1, an id no spread has and a value that is
    // not a number: each must make a new spread of the account's own.
    for (const std::string& pid : {webid, std::string("1"), std::string("9999"), std::string("x")}) {
        const Json other = post("reading", "spreadreading",
                                {{"email", "new@example.com"},
                                 {"password", "new-pass"},
                                 {"spread", "305"},
                                 {"reader", "1"},
                                 {"cards", "1,2,3"},
                                 {"deck", "1"},
                                 {"pid", pid}});
        ASSERT_EQ(other["status"], "ok") << pid << ": " << other.dump();
        // Each of these orders makes a new spread, so its web id is above all those made before.
        EXPECT_GT(other["spreadID"].get<long long>(), second["spreadID"].get<long long>())
            << pid << " is not this account's spread";
    }
}

TEST_F(StandInServiceTest, ReadersReachOnlyTheReadingsAssignedToThem) {
    // The package 2 reading the demo client orders goes to the account made below, not to the demo
    // reader.
    const Json reading = asClient("packages", "reading", {{"package", "2"}})["reading"];
    EXPECT_EQ(asClient("clients", "upload")["status"], "Access Denied") << "a client is no reader";

    // The extra fifth argument sets up this account as the reader the package 2 reading is
    // assigned to.
    service.createAccount("casimir@morvane.test", "reader-2", 0, "2,10", 2);
    const httplib::Params casimir{{"email", "casimir@morvane.test"}, {"password", "reader-2"}};
    const httplib::Params isolde{{"email", StandInService::demoReaderEmail},
                                 {"password", StandInService::demoReaderPassword}};
    // Merges two field sets; both are taken by value, so the two reader sets above stay as they
    // are.
    auto with = [](httplib::Params fields, httplib::Params more) {
        fields.insert(more.begin(), more.end());
        return fields;
    };
    EXPECT_EQ(post("clients", "upload", casimir)["readings"].size(), 1u);
    EXPECT_EQ(post("clients", "upload", isolde)["readings"].size(), 0u);
    const std::string id = reading["id"].dump();
    // The demo reader is not assigned this reading, so a submission from it is refused.
    EXPECT_EQ(post("clients", "submit", with(isolde, {{"readingID", id}, {"message", "x"}}))["status"],
              "Access Denied");
    EXPECT_EQ(post("clients", "submit",
                   with(casimir, {{"readingID", id}, {"message", "Take the offer."}}))["status"],
              "ok");
    // What the assigned reader submitted becomes the interpretation the client fetches.
    EXPECT_EQ(asClient("reading", "fetch", {{"reading_id", id}})["reading"]["interpretation"],
              "Take the offer.");
}

TEST_F(StandInServiceTest, SyncKeepsTheAccountsSpreads) {
    httplib::MultipartFormDataItems parts = {{"format", "raw", "", ""},
                                             {"option", "com_mobileapp", "", ""},
                                             {"view", "private", "", ""},
                                             {"task", "sync", "", ""},
                                             {"email", StandInService::demoClientEmail, "", ""},
                                             {"password", StandInService::demoClientPassword, "", ""},
                                             {"spreads", R"([{"created":"1700000000","type":305}])", "", ""}};
    auto result = client.Post("/index.php", parts);
    ASSERT_TRUE(result);
    const Json answer = Json::parse(result->body);
    EXPECT_EQ(answer["status"], "ok");
    // One spread sent, one spread kept and answered back.
    ASSERT_EQ(answer["spreads"].size(), 1u);
    EXPECT_EQ(answer["spreads"][0]["type"], 305);
}

// The answer carries the account's records as they were sent, byte for byte, in the order they
// were made, after the service's own fields; the faults a test asks for still shape it.
TEST_F(StandInServiceTest, ASyncAnswersWithTheRecordsAsTheyWereSent) {
    service.createAccount("records@example.com", "records-pass", 0, "2");
    const auto sync = [&](const std::string& spreads) {
        return client.Post("/index.php",
                           httplib::MultipartFormDataItems{{"format", "raw", "", ""},
                                                           {"option", "com_mobileapp", "", ""},
                                                           {"view", "private", "", ""},
                                                           {"task", "sync", "", ""},
                                                           {"email", "records@example.com", "", ""},
                                                           {"password", "records-pass", "", ""},
                                                           {"spreads", spreads, "", ""}});
    };
    // The expected body has the service's own fields first, then the records ordered by created,
    // "1" before "2", although they were sent the other way round, each byte for byte with its own
    // spacing.
    const std::string expected =
        R"({"readings":[],"status":"ok","spreads":[{"type":305, "created":"1"},{"created":"2","notes":"ünd"}]})";
    // The second sync sends no records at all, yet its answer carries both stored ones unchanged.
    for (const char* spreads : {R"([{"created":"2","notes":"ünd"}, {"type":305, "created":"1"}])", "[]"}) {
        const auto answer = sync(spreads);
        ASSERT_TRUE(answer) << spreads;
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(answer->body, expected) << spreads;
    }
    service.addFault("private", "sync", {StandInFault::Kind::WrongShape});
    // Faults added for one view and task are used up one per request, in the order they were
    // added.
    service.addFault("private", "sync", {StandInFault::Kind::WrongContentType});
    const auto wrongShape = sync("[]");
    ASSERT_TRUE(wrongShape);
    // The wrong shape puts the service's own fields inside an array and leaves the records out.
    EXPECT_EQ(wrongShape->body, R"([{"readings":[],"status":"ok"}])");
    const auto wrongType = sync("[]");
    ASSERT_TRUE(wrongType);
    // The wrong content type changes only the header, not the body.
    EXPECT_EQ(wrongType->get_header_value("Content-Type"), "text/html");
    EXPECT_EQ(wrongType->body, expected);
}

TEST_F(StandInServiceTest, SyncTakesAtMostItsLimitOfSpreadsAndNoDeepNesting) {
    const auto sync = [&](const std::string& spreads) {
        httplib::MultipartFormDataItems parts = {{"format", "raw", "", ""},
                                                 {"option", "com_mobileapp", "", ""},
                                                 {"view", "private", "", ""},
                                                 {"task", "sync", "", ""},
                                                 {"email", StandInService::demoClientEmail, "", ""},
                                                 {"password", StandInService::demoClientPassword, "", ""},
                                                 {"spreads", spreads, "", ""}};
        return answerOf(client.Post("/index.php", parts));
    };
    const auto spreads = [](std::size_t count) {
        Json list = Json::array();
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back({{"created", std::to_string(1700000000 + i)}, {"type", 305}});
        }
        return list.dump();
    };
    const Json full = sync(spreads(StandInAccounts::largestSync));
    EXPECT_EQ(full["status"], "ok");
    // A sync of exactly largestSync spreads is taken whole.
    EXPECT_EQ(full["spreads"].size(), StandInAccounts::largestSync);
    const Json over = sync(spreads(StandInAccounts::largestSync + 1));
    // One spread more than largestSync is refused outright.
    EXPECT_EQ(over["status"], "Sync Error");
    const std::string deep =
        "[{\"created\":\"1\",\"x\":" + std::string(70000, '[') + std::string(70000, ']') + "}]";
    EXPECT_EQ(sync(deep)["status"], "Sync Error");
    EXPECT_EQ(asClient("private", "credits")["status"], "ok") << "the service is alive";
}

TEST(ServiceFieldsTest, ArrayElementsAreFoundWithoutReadingThem) {
    using Elements = std::vector<std::string_view>;
    const struct {
        const char* text;
        std::optional<Elements> elements;
    } cases[] = {
        {"[]", Elements{}},
        {" [ ] ", Elements{}},
        {R"([{"a":1}, {"b":[1,2]} ])", Elements{R"({"a":1})", R"({"b":[1,2]})"}},
        {R"([{"q":"a, b ] } [ {"},"x"])", Elements{R"({"q":"a, b ] } [ {"})", R"("x")"}},
        {R"([{"q":"say \"]\", then ,"}])", Elements{R"({"q":"say \"]\", then ,"})"}},
        {"[[[]],[{}]]", Elements{"[[]]", "[{}]"}},
        {"[1,2,3,4]", Elements{"1", "2", "3"}},
        {"{}", std::nullopt},
        {"[1,]", std::nullopt},
        {"[,1]", std::nullopt},
        {"[1]]", std::nullopt},
        {R"(["open])", std::nullopt},
        {"[1", std::nullopt},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(ServiceFields::arrayElements(sample.text, 2), sample.elements) << sample.text;
    }
}

TEST_F(StandInServiceTest, AnAccountKeepsABoundedNumberOfSpreadsAndEverySyncAnswersThemAll) {
    const auto syncAs = [&](const std::string& email, const std::string& password, const Json& spreads) {
        return answerOf(
            client.Post("/index.php", httplib::MultipartFormDataItems{{"format", "raw", "", ""},
                                                                      {"option", "com_mobileapp", "", ""},
                                                                      {"view", "private", "", ""},
                                                                      {"task", "sync", "", ""},
                                                                      {"email", email, "", ""},
                                                                      {"password", password, "", ""},
                                                                      {"spreads", spreads.dump(), "", ""}}));
    };
    // Builds count spreads whose created values run from first, so batches with different first
    // values never overlap and a repeated one replaces.
    const auto sync = [&](std::size_t first, std::size_t count) {
        Json list = Json::array();
        for (std::size_t i = first; i < first + count; ++i) {
            list.push_back({{"created", std::to_string(1700000000 + i)}, {"type", 305}});
        }
        return syncAs(StandInService::demoClientEmail, StandInService::demoClientPassword, list);
    };
    const std::size_t perSync = StandInAccounts::largestSync;
    std::size_t kept = 0;
    // Adds full batches while one more still fits, so kept ends as the largest multiple of perSync
    // that is not above largestStore.
    for (; kept + perSync <= StandInAccounts::largestStore; kept += perSync) {
        const Json answer = sync(kept, perSync);
        ASSERT_EQ(answer["status"], "ok") << kept;
        ASSERT_EQ(answer["spreads"].size(), kept + perSync);
    }
    EXPECT_EQ(sync(kept, 1)["status"], "Sync Error") << "one more than an account keeps";
    // Created values 0 and 1 are already kept, so this sync replaces two spreads and the count
    // stays at kept.
    const Json again = sync(0, 2);
    ASSERT_EQ(again["status"], "ok") << "spreads it keeps already are replaced, not added";
    EXPECT_EQ(again["spreads"].size(), kept);
    EXPECT_EQ(again["spreads"][0]["type"], 305);

    service.createAccount("notes@example.com", "notes-pass", 0, "2");
    // Each spread's notes fill a quarter of largestStoreText, so three spreads fit and a fourth,
    // with the JSON around the notes, goes past the bytes an account keeps.
    const std::string notes(StandInAccounts::largestStoreText / 4, 'n');
    const auto syncNotes = [&](std::size_t created) {
        return syncAs("notes@example.com", "notes-pass",
                      Json::array({{{"created", std::to_string(created)}, {"notes", notes}}}));
    };
    for (std::size_t created = 0; created < 3; ++created) {
        ASSERT_EQ(syncNotes(created)["status"], "ok") << created;
    }
    EXPECT_EQ(syncNotes(3)["status"], "Sync Error") << "past the bytes an account keeps";
    // Resending created 0 replaces that spread, and the answer's count of three shows the refused
    // fourth was not kept.
    EXPECT_EQ(syncNotes(0)["spreads"].size(), 3u) << "nothing of the refused sync was kept";
}

TEST_F(StandInServiceTest, PagesEscapeWhatTheyShow) {
    auto testimonials = client.Get(
        "/index.php?option=com_mobileapp&view=tarotreaders&task=testimonials&format=raw&alias=wren");
    ASSERT_TRUE(testimonials);
    EXPECT_EQ(testimonials->status, 200);
    // The apostrophe in the shown title comes out as &#39;.
    EXPECT_NE(testimonials->body.find("Wren&#39;s moon reading"), std::string::npos);
    auto unknown =
        client.Get("/index.php?option=com_mobileapp&view=tarotreaders&task=testimonials&alias=%3Cscript%3E");
    ASSERT_TRUE(unknown);
    // An alias that names no reader, here one containing <script>, gets 404.
    EXPECT_EQ(unknown->status, 404);
}

// The page of a reading signs in as the other reading requests do, with the credentials in the body
// of a POST to its address: only the reading's client and its reader see it, and a refusal tells
// nothing of the reading.
TEST_F(StandInServiceTest, AReadingsPageIsShownOnlyToItsClientAndItsReader) {
    service.createAccount("wren@morvane.test", "other-client", 0, "2");
    service.createAccount("casimir@morvane.test", "reader-2", 0, "2,10", 2);
    long long id = 0;
    // addReading puts the reading in storage directly and returns its id, which the page address
    // needs.
    service.changeReadings([&](StandInReadings& readings) {
        id = readings.addReading(StandInService::demoClientEmail, 1, {{"title", "Crossroads in May"}});
    });
    const std::string address =
        "/index.php?option=com_tarot&view=reading&task=appview&id=" + std::to_string(id) +
        "&width=320&height=400";
    // Pairs each way of asking with the status the page must give: only the reading's own client
    // and its own reader get 200.
    struct Case {
        const char* who;
        std::optional<httplib::Params> credentials;
        int status;
    };
    const Case cases[] = {
        {"a GET, which carries none", std::nullopt, 403},
        {"no credentials", httplib::Params{}, 403},
        {"the client's e-mail alone", httplib::Params{{"email", StandInService::demoClientEmail}}, 403},
        {"a wrong password",
         httplib::Params{{"email", StandInService::demoClientEmail}, {"password", "moonlight"}}, 403},
        {"another client", httplib::Params{{"email", "wren@morvane.test"}, {"password", "other-client"}},
         403},
        {"another reader", httplib::Params{{"email", "casimir@morvane.test"}, {"password", "reader-2"}}, 403},
        {"the reading's client",
         httplib::Params{{"email", StandInService::demoClientEmail},
                         {"password", StandInService::demoClientPassword}},
         200},
        {"the reading's reader",
         httplib::Params{{"email", StandInService::demoReaderEmail},
                         {"password", StandInService::demoReaderPassword}},
         200},
    };
    for (const Case& c : cases) {
        // Cases without credentials are sent as a GET, the rest as a POST with the credentials in
        // the form body.
        const auto answer = c.credentials ? client.Post(address, *c.credentials) : client.Get(address);
        ASSERT_TRUE(answer) << c.who;
        EXPECT_EQ(answer->status, c.status) << c.who;
        // The title, the reader heading and the reader's name appear exactly when the answer is
        // 200, so a 403 shows none of the reading.
        for (const char* part : {"Crossroads in May", "Your reader", "Isolde"}) {
            EXPECT_EQ(answer->body.find(part) != std::string::npos, c.status == 200)
                << c.who << ", " << part << ": " << answer->body;
        }
    }
}

TEST_F(StandInServiceTest, FaultsApplyToTheNextRequestOfTheirKind) {
    service.addFault("private", "credits", {StandInFault::Kind::Refuse});
    service.addFault("private", "credits", {StandInFault::Kind::WrongContentType});
    service.addFault("private", "credits", {StandInFault::Kind::DropConnection});
    const httplib::Params login = appForm(
        "private", "credits",
        {{"email", StandInService::demoClientEmail}, {"password", StandInService::demoClientPassword}});
    auto refused = client.Post("/index.php", login);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    auto html = client.Post("/index.php", login);
    ASSERT_TRUE(html);
    EXPECT_EQ(html->get_header_value("Content-Type"), "text/html");
    // The third queued fault closes the connection with no answer, so the result is empty.
    EXPECT_FALSE(client.Post("/index.php", login)) << "the connection closes without an answer";
    // With the queue used up, the next request of this kind is answered normally.
    EXPECT_EQ(asClient("private", "credits")["status"], "ok");
    // The journal holds all four requests, the dropped one included.
    EXPECT_EQ(service.journal().size(), 4u);
}

TEST_F(StandInServiceTest, ReadersAndDecksHavePictures) {
    for (const char* path : {"/img/isolde.png", "/img/deck3.png"}) {
        auto picture = client.Get(path);
        ASSERT_TRUE(picture) << path;
        EXPECT_EQ(picture->status, 200) << path;
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
        // PNG files start with byte 0x89 followed by "PNG", so bytes 1 to 3 confirm a real PNG.
        EXPECT_EQ(picture->body.substr(1, 3), "PNG") << path;
    }
    for (const char* path :
         {"/img/nobody.png", "/img/deck99.png", "/img/..%2Fservice.png", "/img/ISOLDE.png"}) {
        auto missing = client.Get(path);
        ASSERT_TRUE(missing) << path;
        EXPECT_EQ(missing->status, 404) << path;
    }
}

// A download that broke off asks for the rest of the package it holds the tag of: the rest comes
// while the package is the same, the whole new one once it has changed.
TEST_F(StandInServiceTest, ThePartOfAPackageIsSentOnlyWhileThePackageIsTheSame) {
    const std::string first(3000, 'a');
    // The second package is the same length as the first, 3000 bytes, so a changed tag must come
    // from the content and not from the size.
    const std::string second = std::string(2000, 'b') + std::string(1000, 'c');
    service.shop().setPackage("deck.lantern", first);
    const auto whole = client.Get("/store/content/deck.lantern");
    ASSERT_TRUE(whole);
    const std::string tag = whole->get_header_value("ETag");
    // A strong tag is a quoted value with something inside the quotes, not one marked weak.
    EXPECT_TRUE(tag.starts_with('"') && tag.size() > 2) << "a strong tag: " << tag;
    EXPECT_EQ(whole->body, first);
    struct Case {
        const char* what;
        std::string package;
        httplib::Headers headers;
        int status;
        std::string body;
    };
    // The rest of the package is the 1800 bytes from offset 1200 to its end; a changed package
    // sent with the old tag comes back whole with 200.
    const Case cases[] = {
        {"the same package", first, {{"Range", "bytes=1200-"}, {"If-Range", tag}}, 206, first.substr(1200)},
        {"a plain range", first, {{"Range", "bytes=1200-"}}, 206, first.substr(1200)},
        {"a changed package", second, {{"Range", "bytes=1200-"}, {"If-Range", tag}}, 200, second},
    };
    for (const auto& test : cases) {
        service.shop().setPackage("deck.lantern", test.package);
        const auto answer = client.Get("/store/content/deck.lantern", test.headers);
        ASSERT_TRUE(answer) << test.what;
        EXPECT_EQ(answer->status, test.status) << test.what;
        EXPECT_EQ(answer->body, test.body) << test.what;
        // The tag equals the first one exactly when the package is the first's content.
        EXPECT_EQ(answer->get_header_value("ETag") == tag, test.package == first) << test.what;
    }
    // Only the two 206 answers count as parts served; the whole package sent with 200 does not.
    EXPECT_EQ(service.shop().packagePartsServed(), 2);
}

} // namespace
