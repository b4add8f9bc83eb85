#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <httplib.h>
#include <limits>
#include <optional>
#include <string>

namespace web {

// One accepted connection of a server, as the HTTP library reads and writes it. Reads are buffered
// and give up at the request's deadline, past its size or as soon as the server stops, so a client
// that sends its request slowly or without end cannot keep a thread. Writes are gathered and sent
// when the answer is complete (flush), so an answer leaves as one segment instead of headers and
// body apart, unless the server streams its answers. Does not own the socket; used by one thread.
class ConnectionStream final : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    // What each request on the connection may take.
    struct Limits {
        // How long the request may take to arrive once its first byte has, and how many bytes it
        // may have, head and body.
        Clock::duration requestTime;
        std::uint64_t requestBytes = std::numeric_limits<std::uint64_t>::max();
        // The answer fails when the client takes none of it for `answerStall`, or when it has not
        // left whole within `answerTime` of its first byte.
        Clock::duration answerStall = std::chrono::seconds(5);
        Clock::duration answerTime = Clock::duration::max();
        // Written bytes wait until this many are gathered or the answer is complete; 0 sends each
        // write as it comes, for answers paced by the server.
        std::size_t gatherBytes = 64 * 1024;
    };

    // `stopSignal` is a descriptor that becomes readable when the server stops.
    ConnectionStream(int socket, int stopSignal, const Limits& limits);

    // Waits for the first byte of the next request, at most `idleLimit`; gives up early when the
    // server stops or `makeRoom` (when given) says another connection needs the thread.
    bool awaitRequest(Clock::duration idleLimit, const std::function<bool()>& makeRoom = {});
    // When a connection makes room for others: while `when` says another connection needs the
    // thread, a request that has arrived slower than `slowestRequest` bytes a second since its
    // first byte is given up (as a read that failed), and so is an answer the client has taken
    // nothing of for `answerStall` (as a write that failed). A request is judged by its rate, not
    // by its pauses, so one trickled a byte at a time gives way as well, while a large body that
    // pauses now and then goes on.
    struct GiveWay {
        std::function<bool()> when;
        double slowestRequest = 0;
        Clock::duration answerStall = Clock::duration::max();
    };
    void giveWayWhen(GiveWay rule) { giveWay_ = std::move(rule); }
    // Starts the limits of the next request and its answer.
    void beginRequest();
    // Whether bytes the client sent wait in the stream's buffer, read from the socket but not yet
    // taken: the start of a pipelined request.
    bool hasBufferedBytes() const { return readOffset_ < readBuffer_.size(); }
    // How many bytes the reader has taken so far.
    std::uint64_t consumed() const { return consumed_; }
    // Whether a read failed: the request did not arrive whole in time, or the client left.
    bool readFailed() const { return readFailed_; }
    // Sends what was written; false when the client did not take it in time.
    bool flush();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    // The addresses of a connected socket's two ends.
    static void remoteAddress(int socket, std::string& ip, int& port);
    static void localAddress(int socket, std::string& ip, int& port);
    socket_t socket() const override { return socket_; }

  private:
    enum class Ready { Socket, Stopped, TimedOut };
    Ready waitFor(short events, Clock::time_point until) const;
    Ready waitForRequestBytes() const;
    Ready waitForAnswerRoom(Clock::time_point until) const;
    bool requestMustGiveWay() const;
    bool fill();

    int socket_;
    int stopSignal_;
    Limits limits_;
    Clock::time_point readDeadline_ = Clock::now();
    Clock::time_point requestStart_ = Clock::now();
    // Bytes of the current request read from the socket so far.
    std::uint64_t requestReceived_ = 0;
    // When the client last took bytes of the answer.
    Clock::time_point answerTaken_ = Clock::now();
    std::uint64_t readEnd_ = 0;
    // Set by the answer's first write.
    std::optional<Clock::time_point> answerDeadline_;
    std::string readBuffer_;
    std::size_t readOffset_ = 0;
    std::uint64_t consumed_ = 0;
    std::string writeBuffer_;
    GiveWay giveWay_;
    bool readFailed_ = false;
    bool broken_ = false;
};

} // namespace web
