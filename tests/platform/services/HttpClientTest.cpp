/*
 * Exercises the shared HttpClient and ImageLoader against real sockets on the loopback address.
 * LoopbackServer wraps an httplib server whose routes each test registers before it sends
 * requests, while ScriptedServer writes exact, timed bytes per connection so a test can cut, stall
 * or vary an answer. Each test hands the client callbacks that write into its locals, then drains
 * the main RunLoop with runUntilIdle; the assertions rely on every success or failure callback
 * having run by then. Tests that depend on timing first construct a ShortTimeLimits with the
 * answer, stall and resume values that their assertions are written against.
 */
#include "platform/services/HttpClient.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/services/ServicesTestSupport.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using services::HttpClient;
using services::HttpError;

// A limit no answer of these tests reaches unless it means to.
constexpr services::JsonAnswerLimit wide{HttpClient::largestJsonAnswer, SIZE_MAX};

// A loopback server on a free port, answering from the test's handlers; stopped and joined at the end.
class LoopbackServer {
  public:
    // Binding happens here, on the calling thread, so the port is known at once. The listen loop
    // runs on the server's own thread, and the constructor returns only after the server reports
    // that it is running, so a request sent right after construction finds a listener.
    LoopbackServer() {
        // httplib closes each connection after it has served one request.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // stop() makes listen_after_bind return, so the join that follows can finish. Joining first
    // would block forever.
    ~LoopbackServer() {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// A server that answers the connections made to it, in their order, with scripted bytes: each
// answer is written in pieces, each after its pause, and the connection is closed after the last,
// so an answer can stall, be cut short, or be of another file than the one before. Each connection
// has a thread of its own, so a paused answer does not hold up the next. Keeps each request's head.
class ScriptedServer {
  public:
    struct Piece {
        std::chrono::milliseconds pause{0};
        std::string bytes;
    };
    using Answer = std::vector<Piece>;

    // The address is zero-initialised, so its port is 0 and the kernel picks a free one;
    // getsockname then reads back the chosen port. If any step fails, the test is marked failed,
    // no acceptor thread starts and port stays 0.
    explicit ScriptedServer(std::vector<Answer> answers) : listening(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listening.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listening.get(), 8) != 0 ||
            ::getsockname(listening.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback socket";
            return;
        }
        port = ntohs(address.sin_port);
        // Accepts exactly one connection per scripted answer, in arrival order. The answers are
        // moved into the thread, which owns them from then on. A failed accept ends the loop,
        // leaving the remaining answers unused.
        acceptor = std::thread([this, answers = std::move(answers)] {
            for (const Answer& answer : answers) {
                foundation::FileDescriptor connection(::accept(listening.get(), nullptr, nullptr));
                if (!connection.isValid()) {
                    return;
                }
                // Each connection thread gets its own copy of its answer and takes ownership of
                // the descriptor. Only the acceptor thread appends to connections, and the
                // destructor joins the acceptor before it walks this vector.
                connections.emplace_back([this, connection = std::move(connection), answer]() mutable {
                    serve(connection, answer);
                });
            }
        });
    }
    // Shutting the listening socket makes an accept that is still waiting return an error. This
    // ends the acceptor when fewer connections arrived than there were answers, for example when a
    // client gave up without resuming.
    ~ScriptedServer() {
        ::shutdown(listening.get(), SHUT_RDWR);
        if (acceptor.joinable()) {
            acceptor.join();
        }
        for (auto& connection : connections) {
            connection.join();
        }
    }
    // Copying is deleted because the threads capture this.
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/package"; }
    // Returns a copy taken under the lock, because connection threads may still be appending.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex);
        return heads;
    }
    // An answer's head with its fields, closing the connection after the body.
    static std::string head(const std::string& status, const std::vector<std::string>& fields) {
        // For example, head("206 Partial Content", {"Content-Length: 400"}) yields the status
        // line, that field and "Connection: close", each ending in CRLF, followed by the blank
        // line that ends the head.
        std::string text = "HTTP/1.1 " + status + "\r\n";
        for (const auto& field : fields) {
            text += field + "\r\n";
        }
        return text + "Connection: close\r\n\r\n";
    }

  private:
    // Reads only until the blank line that ends the request head and never reads a request body.
    // Whatever bytes arrived are recorded as that request's head. The pieces are then sent in
    // order, each after its pause.
    void serve(const foundation::FileDescriptor& connection, const Answer& answer) {
        std::string request;
        char buffer[4096];
        // A head can arrive over several recv calls. If the peer closes or recv fails first,
        // nothing is recorded and no answer is sent.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection.get(), buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        {
            std::lock_guard lock(mutex);
            heads.push_back(request);
        }
        for (const Piece& piece : answer) {
            std::this_thread::sleep_for(piece.pause);
            // MSG_NOSIGNAL turns a write to a peer that has already gone into an error rather than
            // SIGPIPE. The rest of the answer is then dropped.
            if (::send(connection.get(), piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) < 0) {
                return;
            }
        }
    }

    // Owns the listening socket, which the destructor shuts down.
    foundation::FileDescriptor listening;
    // Stays 0 if the socket could not be set up.
    int port = 0;
    // Guards heads, which connection threads append to while the test thread reads it.
    std::mutex mutex;
    std::vector<std::string> heads;
    std::vector<std::thread> connections;
    std::thread acceptor;
};

// environment is declared first, so it is built before the loopback server and destroyed after it
// has stopped.
class HttpClientTest : public ::testing::Test {
  protected:
    services::testing::ServicesEnvironment environment;
    LoopbackServer loopback;
};

TEST_F(HttpClientTest, FormFieldsArriveUnchangedAndTheAnswerComesOnTheMainThread) {
    std::multimap<std::string, std::string> received;
    loopback.server.Post("/index.php", [&](const httplib::Request& request, httplib::Response& response) {
        received = {request.params.begin(), request.params.end()};
        response.set_content(R"({"status":"ok","credits":12})", "application/json; charset=utf-8");
    });
    // The text holds '&', '+', '=', a newline and non-ASCII characters. All of these must survive
    // form encoding byte for byte.
    const std::string question = "Will it work & last? a=b+c\nÇa va — ☾";
    bool onMain = false;
    foundation::Json answer;
    HttpClient::shared().postForm(
        loopback.url("/index.php"), {{"view", "packages"}, {"question", question}}, wide,
        [&](const foundation::Json& json) {
            // Records whether the success callback ran on the main run loop's thread.
            onMain = foundation::RunLoop::main().isMainThread();
            answer = json;
        },
        [](const HttpError& error) { FAIL() << error.description; });
    foundation::RunLoop::main().runUntilIdle();

    EXPECT_TRUE(onMain);
    EXPECT_EQ(answer["credits"], 12);
    // httplib has decoded the form fields into params. A multimap keeps every value if a field
    // were repeated.
    EXPECT_EQ(received.find("question")->second, question);
    EXPECT_EQ(received.find("view")->second, "packages");
}

TEST_F(HttpClientTest, MultipartCarriesFieldsAndFiles) {
    std::string spreads, photoName, photoType, photo, view;
    loopback.server.Post("/index.php", [&](const httplib::Request& request, httplib::Response& response) {
        view = request.get_file_value("view").content;
        spreads = request.get_file_value("spreads").content;
        const auto file = request.get_file_value("imagedata");
        photo = file.content;
        photoName = file.filename;
        photoType = file.content_type;
        response.set_content(R"({"status":"ok"})", "text/json");
    });
    bool answered = false;
    // The plain field and the first file part name no filename or type. Only the imagedata part
    // carries both.
    HttpClient::shared().postMultipart(
        loopback.url("/index.php"), {{"view", "private"}},
        {{"spreads", R"([{"id":1}])", "", ""},
         {"imagedata", std::string("\xff\xd8\0\x01", 4), "photo.jpg", "image/jpeg"}},
        wide, [&](const foundation::Json&) { answered = true; },
        [](const HttpError& error) { FAIL() << error.description; });
    foundation::RunLoop::main().runUntilIdle();

    EXPECT_TRUE(answered);
    EXPECT_EQ(view, "private");
    EXPECT_EQ(spreads, R"([{"id":1}])");
    EXPECT_EQ(photo, std::string("\xff\xd8\0\x01", 4));
    EXPECT_EQ(photoName, "photo.jpg");
    EXPECT_EQ(photoType, "image/jpeg");
}

TEST_F(HttpClientTest, OnlyJsonObjectsWithSuccessStatusAreAnswers) {
    struct Case {
        const char* path;
        int status;
        const char* type;
        const char* body;
        bool answered;
    };
    // Each case varies one thing from the first, which is accepted: the content type (a JavaScript
    // type is accepted, HTML is not), the status, a top-level array instead of an object, or a
    // truncated document.
    const Case cases[] = {
        {"/json", 200, "application/json", R"({"status":"ok"})", true},
        {"/javascript", 200, "text/javascript; charset=utf-8", R"({"status":"ok"})", true},
        {"/html", 200, "text/html", R"({"status":"ok"})", false},
        {"/error", 500, "application/json", R"({"status":"ok"})", false},
        {"/array", 200, "application/json", R"([1,2])", false},
        {"/broken", 200, "application/json", R"({"status":)", false},
    };
    for (const Case& c : cases) {
        // c is captured by value because the handler runs later, on a server thread, after this
        // loop variable is gone.
        loopback.server.Post(c.path, [c](const httplib::Request&, httplib::Response& response) {
            response.status = c.status;
            response.set_content(c.body, c.type);
        });
    }
    for (const Case& c : cases) {
        bool answered = false;
        bool failed = false;
        HttpClient::shared().postForm(
            loopback.url(c.path), {}, wide, [&](const foundation::Json&) { answered = true; },
            [&](const HttpError& error) {
                failed = true;
                // Every rejection must carry a description, not only fail.
                EXPECT_FALSE(error.description.empty());
            });
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(answered, c.answered) << c.path;
        EXPECT_EQ(failed, !c.answered) << c.path;
    }
}

// Each request is held at the server until all four have arrived: a client that sent them one
// after another would leave the first waiting alone, and the server would answer it unmet.
TEST_F(HttpClientTest, ManyRequestsRunAtOnce) {
    constexpr int requests = 4;
    std::mutex mutex;
    std::condition_variable arrivals;
    int arrived = 0;
    int metTheOthers = 0;
    // A pool of eight workers lets all four handlers block at the same time.
    loopback.server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    loopback.server.Post("/together", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        ++arrived;
        arrivals.notify_all();
        // The bound only keeps a broken client from hanging the test.
        if (arrivals.wait_for(lock, std::chrono::seconds(20), [&] { return arrived == requests; })) {
            ++metTheOthers;
        }
        response.set_content("{}", "application/json");
    });
    int answers = 0;
    for (int i = 0; i < requests; ++i) {
        // No failure callback is passed. A failed request would leave answers short of requests.
        HttpClient::shared().postForm(loopback.url("/together"), {}, wide,
                                      [&](const foundation::Json&) { ++answers; }, {});
    }
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, requests);
    EXPECT_EQ(metTheOthers, requests);
}

// A long answer fails whether its size is announced or not, and keeps nothing of it.
TEST_F(HttpClientTest, AnAnswerOverItsLimitFailsLikeAnyFailedRequest) {
    // 1,024 bytes over the limit, sent with a Content-Length, so the client can reject the answer
    // from its head.
    const std::size_t jsonOverLimit = HttpClient::largestJsonAnswer + 1024;
    loopback.server.Post("/announced", [&](const httplib::Request&, httplib::Response& response) {
        // Writes spaces in pieces of at most 64 KiB until httplib has sent the announced length.
        response.set_content_provider(jsonOverLimit, "application/json",
                                      [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                          const std::string piece(std::min<std::size_t>(length, 65536), ' ');
                                          return sink.write(piece.data(), piece.size());
                                      });
    });
    loopback.server.Post("/unannounced", [&](const httplib::Request&, httplib::Response& response) {
        auto sent = std::make_shared<std::size_t>(0);
        // A chunked answer has no Content-Length, so the client can only notice the excess while
        // it reads.
        response.set_chunked_content_provider(
            "application/json", [sent](std::size_t, httplib::DataSink& sink) {
                const std::string piece(65536, ' ');
                *sent += piece.size();
                // Stops after twice the limit, so the test still ends if the client never gives up
                // reading.
                return *sent <= 2 * HttpClient::largestJsonAnswer && sink.write(piece.data(), piece.size());
            });
    });
    loopback.server.Get("/picture", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(2000, 'p'), "image/png");
    });
    for (const char* path : {"/announced", "/unannounced"}) {
        HttpError failure;
        bool answered = false;
        HttpClient::shared().postForm(
            loopback.url(path), {}, wide, [&](const foundation::Json&) { answered = true; },
            [&](const HttpError& error) { failure = error; });
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(answered) << path;
        EXPECT_NE(failure.description.find("larger than"), std::string::npos)
            << path << ": " << failure.description;
    }
    struct Case {
        std::size_t limit;
        bool answered;
    };
    // The picture is exactly 2,000 bytes. A limit of 1,999 must fail and a limit of 2,000 must
    // pass, so the limit is inclusive.
    for (const Case c : {Case{1999, false}, Case{2000, true}}) {
        bool answered = false;
        bool failed = false;
        HttpClient::shared().get(
            loopback.url("/picture"), c.limit, [&](const services::HttpResponse&) { answered = true; },
            [&](const HttpError&) { failed = true; });
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(answered, c.answered) << c.limit;
        EXPECT_EQ(failed, !c.answered) << c.limit;
    }
}

// A route's answer is held to what the route can hold: its bytes, and its values, which cost many
// times their text once built (an answer of a few megabytes of empty objects would take gigabytes).
TEST_F(HttpClientTest, AJsonAnswerIsHeldToWhatItsRouteCanHold) {
    // Builds {"status":"ok","list":[{},…]} with 100 empty objects. Its byte size is the exact
    // bound used below, and its count of values falls between the two value bounds the cases use.
    std::string manyObjects = R"({"status":"ok","list":[{})";
    for (int i = 1; i < 100; ++i) {
        manyObjects += ",{}";
    }
    manyObjects += "]}";
    loopback.server.Post("/many", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(manyObjects, "application/json");
    });
    struct Case {
        services::JsonAnswerLimit limit;
        const char* failure; // nullptr: answered
    };
    // The bytes are tested at the exact size and one under it. The values are tested at a bound
    // the answer fits (250) and one it exceeds (150), and the reason for each failure is checked.
    const Case cases[] = {
        {{manyObjects.size(), 250}, nullptr},
        {{manyObjects.size() - 1, 250}, "larger than"},
        {{manyObjects.size(), 150}, "more than 150 values"},
    };
    for (const Case& c : cases) {
        bool answered = false;
        HttpError failure;
        HttpClient::shared().postForm(
            loopback.url("/many"), {}, c.limit, [&](const foundation::Json&) { answered = true; },
            [&](const HttpError& error) { failure = error; });
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(answered, c.failure == nullptr) << c.limit.bytes << " " << c.limit.values;
        if (c.failure) {
            EXPECT_NE(failure.description.find(c.failure), std::string::npos) << failure.description;
        }
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinTheSameServer) {
    // A second server on another port. Its handler's count must stay 0, which shows the client
    // never sent it a request.
    LoopbackServer elsewhere;
    int fetchedElsewhere = 0;
    elsewhere.server.Get("/picture", [&](const httplib::Request&, httplib::Response& response) {
        ++fetchedElsewhere;
        response.set_content("elsewhere", "image/png");
    });
    loopback.server.Get("/moved", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/picture");
    });
    loopback.server.Get("/picture", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("here", "image/png");
    });
    loopback.server.Get("/away", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(elsewhere.url("/picture"));
    });
    loopback.server.Get("/other-host", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("http://localhost:" + std::to_string(loopback.port) + "/picture");
    });
    // Redirects to itself without end. It must fail, not hang.
    loopback.server.Get("/loop", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/loop");
    });
    struct Case {
        const char* path;
        const char* body;
    };
    using Success = HttpClient::ResponseSuccess;
    using Failure = HttpClient::Failure;
    // A table of calls, so get and download both run through the same redirect cases.
    const std::pair<const char*, std::function<void(const std::string&, Success, Failure)>> gets[] = {
        {"get",
         [](const std::string& url, Success success, Failure failure) {
             HttpClient::shared().get(url, HttpClient::largestPicture, std::move(success),
                                      std::move(failure));
         }},
        {"download",
         [](const std::string& url, Success success, Failure failure) {
             HttpClient::shared().download(url, HttpClient::largestPicture, {}, std::move(success),
                                           std::move(failure));
         }},
    };
    for (const auto& [kind, get] : gets) {
        for (const Case c : {Case{"/moved", "here"}, Case{"/away", nullptr}, Case{"/other-host", nullptr},
                             Case{"/loop", nullptr}}) {
            std::string body;
            HttpError failure;
            get(
                loopback.url(c.path), [&](const services::HttpResponse& response) { body = response.body; },
                [&](const HttpError& error) { failure = error; });
            foundation::RunLoop::main().runUntilIdle();
            // A redirect that is refused must yield a failure and no body.
            EXPECT_EQ(body, c.body ? c.body : "") << kind << " " << c.path;
            EXPECT_EQ(failure.description.empty(), c.body != nullptr) << kind << " " << c.path;
        }
    }
    EXPECT_EQ(fetchedElsewhere, 0);
}

TEST_F(HttpClientTest, ADownloadEndsOnlyWhenItStallsAndTakesUpWhereItBrokeOff) {
    services::testing::ShortTimeLimits limits(
        {.answerTime = std::chrono::milliseconds(1000), .stallTime = std::chrono::seconds(1), .resumes = 1});
    std::string package;
    // Joins "0,", "1,", … until the package is at least 64 KiB. piece is an eighth of it, so a
    // full answer takes about eight writes.
    for (int i = 0; package.size() < 64 * 1024; ++i) {
        package += std::to_string(i) + ",";
    }
    const std::size_t piece = package.size() / 8;
    // Each attempt of a path: the first of "/stalls-once" and "/no-parts" stops halfway.
    std::map<std::string, int> attempts;
    std::mutex attemptsMutex;
    // Counts the attempts per path under a lock, because handlers run on server threads.
    const auto attempt = [&](const httplib::Request& request) {
        std::lock_guard lock(attemptsMutex);
        return ++attempts[request.path];
    };
    // 1.5 s without a byte is longer than the 1 s stall limit set above.
    const auto stall = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); };
    // Longer in all than the answer time, but never a second without a byte: the first piece comes at
    // once, as the stall limit counts from the request until a byte of the body arrives.
    loopback.server.Get("/steady", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(package.size(), "application/x-tar",
                                      [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // Seven pauses of 200 ms add up to about 1.4 s, which is
                                          // more than the 1,000 ms answer time. The download must
                                          // still complete.
                                          if (offset > 0) {
                                              std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                          }
                                          return sink.write(package.data() + offset,
                                                            std::min(piece, package.size() - offset));
                                      });
    });
    // Ranges are served, of a file with a validator: the second attempt asks for the rest only.
    loopback.server.Get("/stalls-once", [&](const httplib::Request& request, httplib::Response& response) {
        const bool first = attempt(request) == 1;
        response.set_header("ETag", "\"package\"");
        // A content provider of known length lets httplib answer Range requests, so the resumed
        // attempt receives only the rest of the package.
        response.set_content_provider(package.size(), "application/x-tar",
                                      [&, first](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // On the first attempt only, after about four of the
                                          // eight pieces, the provider stalls past the limit and
                                          // then aborts the answer.
                                          if (first && offset >= package.size() / 2) {
                                              stall();
                                              return false;
                                          }
                                          return sink.write(package.data() + offset,
                                                            std::min(piece, package.size() - offset));
                                      });
    });
    // No ranges: every attempt gets the whole package from its start.
    loopback.server.Get("/no-parts", [&](const httplib::Request& request, httplib::Response& response) {
        const bool first = attempt(request) == 1;
        // A chunked provider has no length, so a Range request still gets the whole package. Any
        // resume must start over from the beginning.
        response.set_chunked_content_provider(
            "application/x-tar", [&, first](std::size_t offset, httplib::DataSink& sink) {
                if (first && offset >= package.size() / 2) {
                    stall();
                    return false;
                }
                if (offset >= package.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(package.data() + offset, std::min(piece, package.size() - offset));
            });
    });
    loopback.server.Get("/always-stalls", [&](const httplib::Request&, httplib::Response& response) {
        // Every attempt sends the first piece and then stalls. With only one resume allowed, the
        // download fails.
        response.set_content_provider(package.size(), "application/x-tar",
                                      [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset > 0) {
                                              stall();
                                              return false;
                                          }
                                          return sink.write(package.data(), piece);
                                      });
    });
    for (const char* path : {"/steady", "/stalls-once", "/no-parts", "/always-stalls"}) {
        const bool completes = std::string(path) != "/always-stalls";
        std::string body;
        HttpError failure;
        std::vector<double> reported;
        HttpClient::shared().download(
            loopback.url(path), HttpClient::largestPicture,
            [&](double fraction) { reported.push_back(fraction); },
            [&](const services::HttpResponse& response) { body = response.body; },
            [&](const HttpError& error) { failure = error; });
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(body == package, completes) << path << ": " << failure.description;
        EXPECT_EQ(failure.description.empty(), completes) << path;
        // Progress is checked only on the completing paths that announce a length. There the
        // reported fractions must never go down and must end at exactly 1.0.
        if (completes && std::string(path) != "/no-parts") {
            EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end())) << path;
            ASSERT_FALSE(reported.empty()) << path;
            EXPECT_EQ(reported.back(), 1.0) << path;
        }
    }
}

// The body of a download of `url`, or why it failed.
std::pair<std::optional<std::string>, HttpError> downloadWhole(const std::string& url) {
    // Uses an optional, so that "no success" stays distinct from an empty body.
    std::optional<std::string> body;
    HttpError failure;
    HttpClient::shared().download(
        url, HttpClient::largestPicture, {},
        [&](const services::HttpResponse& response) { body = response.body; },
        [&](const HttpError& error) { failure = error; });
    foundation::RunLoop::main().runUntilIdle();
    return {body, failure};
}

// A download that broke off takes the rest only of the same file, and only the part it asked for:
// a server that sends the whole file again (it changed) starts it over; a part of another version,
// of another size, from another place, or one that names no validator (it may be of a changed
// file) is not joined: the download asks for the whole file again. A part never asked for is a
// failure.
TEST_F(HttpClientTest, AResumedDownloadNeverSplicesTwoVersionsOfAFile) {
    // One resume, so a cut download gets exactly one more attempt.
    services::testing::ShortTimeLimits limits({.resumes = 1});
    const std::string v1(1000, '1');
    const std::string v2(1000, '2');
    const std::string v3(1200, '3');
    using Server = ScriptedServer;
    // 200, 1,000 bytes of version 1, cut after 600.
    const auto cutFirst = [&](const std::vector<std::string>& validators) {
        auto fields = validators;
        fields.push_back("Content-Length: 1000");
        return Server::Answer{{{}, Server::head("200 OK", fields) + v1.substr(0, 600)}};
    };
    // A 206 answer for the given range, with an ETag only if tag is non-empty, plus one optional
    // extra field such as Last-Modified.
    const auto part = [](const std::string& range, const std::string& tag, const std::string& bytes,
                         const std::string& field = {}) {
        std::vector<std::string> fields = {"Content-Range: bytes " + range,
                                           "Content-Length: " + std::to_string(bytes.size())};
        if (!tag.empty()) {
            fields.push_back("ETag: " + tag);
        }
        if (!field.empty()) {
            fields.push_back(field);
        }
        return Server::Answer{{{}, Server::head("206 Partial Content", fields) + bytes}};
    };
    const auto whole = [](const std::string& tag, const std::string& bytes) {
        return Server::Answer{
            {{},
             Server::head("200 OK", {"ETag: " + tag, "Content-Length: " + std::to_string(bytes.size())}) +
                 bytes}};
    };
    struct Case {
        const char* name;
        std::vector<Server::Answer> answers;
        const std::string* expected; // nullptr: a failure
        const char* restAskedWith;   // the second request's If-Range; nullptr: it asks for the whole file
    };
    // A part is joined only when its validator matches, it starts at 600, and it gives the same
    // total size. Otherwise a third, whole request follows. A weak ETag leads to a plain request
    // for the whole file. An unasked-for 206 to the first request is a failure, and no second
    // request is made.
    const Case cases[] = {
        {"the same file",
         {cutFirst({"ETag: \"v1\""}), part("600-999/1000", "\"v1\"", v1.substr(600))},
         &v1,
         "If-Range: \"v1\""},
        {"the same file by its date",
         {cutFirst({"Last-Modified: Tue, 01 Dec 2026 10:00:00 GMT"}),
          part("600-999/1000", "", v1.substr(600), "Last-Modified: Tue, 01 Dec 2026 10:00:00 GMT")},
         &v1,
         "If-Range: Tue, 01 Dec 2026 10:00:00 GMT"},
        {"changed: sent whole again",
         {cutFirst({"ETag: \"v1\""}), whole("\"v2\"", v2)},
         &v2,
         "If-Range: \"v1\""},
        {"changed: a part of the new version",
         {cutFirst({"ETag: \"v1\""}), part("600-999/1000", "\"v2\"", v2.substr(600)), whole("\"v2\"", v2)},
         &v2,
         "If-Range: \"v1\""},
        {"changed: a part that names no validator",
         {cutFirst({"ETag: \"v1\""}), part("600-999/1000", "", v2.substr(600)), whole("\"v2\"", v2)},
         &v2,
         "If-Range: \"v1\""},
        {"another size",
         {cutFirst({"ETag: \"v1\""}), part("600-1199/1200", "\"v1\"", v3.substr(600)), whole("\"v3\"", v3)},
         &v3,
         "If-Range: \"v1\""},
        {"another place",
         {cutFirst({"ETag: \"v1\""}), part("500-999/1000", "\"v1\"", v1.substr(500)), whole("\"v1\"", v1)},
         &v1,
         "If-Range: \"v1\""},
        {"no validator: started over", {cutFirst({"ETag: W/\"v1\""}), whole("\"v1\"", v1)}, &v1, nullptr},
        {"a part not asked for", {part("0-599/1000", "\"v1\"", v1.substr(0, 600))}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Server server(c.answers);
        // Each case gets its own server, which is destroyed before the next case starts.
        const auto [body, failure] = downloadWhole(server.url());
        EXPECT_EQ(body.has_value(), c.expected != nullptr) << c.name << ": " << failure.description;
        if (body && c.expected) {
            EXPECT_TRUE(*body == *c.expected) << c.name;
        }
        const auto requests = server.requests();
        // The client must make exactly as many requests as were scripted, no more and no fewer.
        ASSERT_EQ(requests.size(), c.answers.size()) << c.name;
        if (requests.size() >= 2) {
            const std::string& second = requests[1];
            // The second request asks for the range from byte 600 exactly when the case expects a
            // resume.
            EXPECT_EQ(second.find("Range: bytes=600-") != std::string::npos, c.restAskedWith != nullptr)
                << c.name;
            if (c.restAskedWith) {
                EXPECT_NE(second.find(c.restAskedWith), std::string::npos) << c.name << ": " << second;
            }
        }
        // A part that was not joined is followed by a request for the whole file.
        if (requests.size() == 3) {
            EXPECT_EQ(requests[2].find("Range:"), std::string::npos) << c.name << ": " << requests[2];
        }
    }
    // A plain GET takes a part no more than a download does.
    Server server({part("0-599/1000", "", v1.substr(0, 600))});
    HttpError failure;
    HttpClient::shared().get(server.url(), HttpClient::largestPicture, {},
                             [&](const HttpError& error) { failure = error; });
    foundation::RunLoop::main().runUntilIdle();
    // The failure keeps the HTTP status of the answer that was refused.
    EXPECT_EQ(failure.statusCode, 206);
}

// An attempt that has had no byte for just over the stall time ends, and the download takes up the
// rest; one that never goes on fails, saying so. (The stall is four times the limit: the verdict
// holds however late the client looks.)
TEST_F(HttpClientTest, AStallJustOverTheLimitEndsTheAttempt) {
    const std::string package(1000, 'p');
    using Server = ScriptedServer;
    // 600 bytes, then four seconds without a byte, then the rest.
    const Server::Answer stalling = {
        {{}, Server::head("200 OK", {"ETag: \"p\"", "Content-Length: 1000"}) + package.substr(0, 600)},
        {std::chrono::milliseconds(4000), package.substr(600)}};
    const Server::Answer rest = {
        {{},
         Server::head("206 Partial Content",
                      {"ETag: \"p\"", "Content-Range: bytes 600-999/1000", "Content-Length: 400"}) +
             package.substr(600)}};
    // The same script is run with one resume and then with none. The ShortTimeLimits is rebuilt
    // for each iteration.
    for (const int resumes : {1, 0}) {
        services::testing::ShortTimeLimits limits({.stallTime = std::chrono::seconds(1), .resumes = resumes});
        // Each server's destructor joins the connection thread still in its 4 s pause. With no
        // resume, the second answer is never used, and shutting the listener ends the wait for it.
        Server server({stalling, rest});
        const auto [body, failure] = downloadWhole(server.url());
        if (resumes > 0) {
            EXPECT_EQ(body, package) << failure.description;
            EXPECT_EQ(server.requests().size(), 2u) << "the stalled attempt ended and the rest was asked for";
        } else {
            EXPECT_FALSE(body) << "a stalled download with no resume left fails";
            // The stall limit appears in the failure message in whole seconds.
            EXPECT_EQ(failure.description, "nothing arrived for 1 s");
        }
    }
}

TEST_F(HttpClientTest, NoServerIsATransportFailure) {
    HttpError failure;
    // No success callback is given. The test relies on nothing listening at port 1 on the loopback
    // address.
    HttpClient::shared().postForm("http://127.0.0.1:1/index.php", {}, wide, {},
                                  [&](const HttpError& error) { failure = error; });
    foundation::RunLoop::main().runUntilIdle();
    // Status 0 marks that no HTTP answer arrived at all.
    EXPECT_EQ(failure.statusCode, 0);
    EXPECT_FALSE(failure.description.empty());
}

// The smallest valid GIF: a 1x1 picture.
const std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);

TEST_F(HttpClientTest, ImageViewsShowThePlaceholderUntilThePictureArrives) {
    int fetches = 0;
    loopback.server.Get("/img/reader.gif", [&](const httplib::Request&, httplib::Response& response) {
        ++fetches;
        response.set_content(gif, "image/gif");
    });
    loopback.server.Get("/img/missing.png",
                        [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    const auto placeholder = ui::Image::fromData(gif);
    auto view = std::make_shared<ui::ImageView>();
    auto missing = std::make_shared<ui::ImageView>();
    bool failed = false;
    services::ImageLoader::shared().setImageWithURL(view, loopback.url("/img/reader.gif"), placeholder);
    services::ImageLoader::shared().setImageWithURL(missing, loopback.url("/img/missing.png"), placeholder,
                                                    {}, [&](const HttpError&) { failed = true; });
    // The placeholder is set synchronously, before the run loop has done anything.
    EXPECT_EQ(view->image(), placeholder);
    foundation::RunLoop::main().runUntilIdle();

    ASSERT_TRUE(view->image());
    // The view must hold a new decoded image, not the placeholder object.
    EXPECT_NE(view->image(), placeholder);
    // A 404 leaves the placeholder in place and reports the failure through the callback.
    EXPECT_EQ(missing->image(), placeholder);
    EXPECT_TRUE(failed);

    auto again = std::make_shared<ui::ImageView>();
    services::ImageLoader::shared().setImageWithURL(again, loopback.url("/img/reader.gif"), placeholder);
    // The image comes from the cache synchronously, and the fetch count shows no second request
    // was sent.
    EXPECT_EQ(again->image(), view->image()) << "served from the cache at once";
    EXPECT_EQ(fetches, 1);
}

// A list fills its rows again while their pictures are on the way (it appears, then the store
// reports): each picture is fetched once, and every view still waiting for it gets it, or hears
// of its failure, once. A view given another picture meanwhile keeps that one.
TEST_F(HttpClientTest, ViewsWaitingForOnePictureShareOneFetch) {
    std::map<std::string, int> fetches;
    // The pattern captures the file name, so each picture's fetches are counted separately and
    // "missing" can answer 404.
    loopback.server.Get(R"(/img/(\w+)\.gif)",
                        [&](const httplib::Request& request, httplib::Response& response) {
                            const std::string name = request.matches[1];
                            ++fetches[name];
                            if (name == "missing") {
                                response.status = 404;
                                return;
                            }
                            response.set_content(gif, "image/gif");
                        });
    auto& loader = services::ImageLoader::shared();
    const auto placeholder = ui::Image::fromData(gif);
    std::vector<std::shared_ptr<ui::ImageView>> rows;
    std::map<const ui::ImageView*, int> shown;
    std::map<const ui::ImageView*, int> failed;
    for (int row = 0; row < 3; ++row) {
        rows.push_back(std::make_shared<ui::ImageView>());
    }
    // Points every row at one URL. Each row's callbacks count, by the view's address, how often it
    // was shown a picture or told of a failure.
    const auto fill = [&](const std::string& name) {
        for (const auto& row : rows) {
            loader.setImageWithURL(
                row, loopback.url("/img/" + name + ".gif"), placeholder,
                [&shown, view = row.get()](const std::shared_ptr<ui::Image>&) { ++shown[view]; },
                [&failed, view = row.get()](const HttpError&) { ++failed[view]; });
        }
    };
    fill("reader");
    // A second fill before the run loop runs: every row now waits twice for the same picture, yet
    // it must be counted only once.
    fill("reader");
    auto other = std::make_shared<ui::ImageView>();
    loader.setImageWithURL(other, loopback.url("/img/reader.gif"), placeholder);
    // Redirecting other to a second picture before the first arrives must leave it showing the
    // second picture.
    loader.setImageWithURL(other, loopback.url("/img/second.gif"), placeholder);
    foundation::RunLoop::main().runUntilIdle();

    EXPECT_EQ(fetches["reader"], 1);
    EXPECT_EQ(fetches["second"], 1);
    const auto picture = loader.cachedImage(loopback.url("/img/reader.gif"));
    ASSERT_TRUE(picture);
    for (const auto& row : rows) {
        // Comparing raw pointers checks that every row holds the same cached image object.
        EXPECT_EQ(row->image().get(), picture.get());
        EXPECT_EQ(shown[row.get()], 1);
    }
    EXPECT_EQ(other->image(), loader.cachedImage(loopback.url("/img/second.gif")));

    fill("missing");
    // The same holds for a failure: one 404 fetch, and each row hears of it once while keeping its
    // placeholder.
    fill("missing");
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fetches["missing"], 1);
    for (const auto& row : rows) {
        EXPECT_EQ(row->image().get(), placeholder.get());
        EXPECT_EQ(failed[row.get()], 1);
    }
}

} // namespace
