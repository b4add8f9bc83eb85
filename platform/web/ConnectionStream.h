#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <httplib.h>
#include <string>

namespace ui {

// One accepted connection of the device page's server, as the HTTP library reads and writes it.
// Reads are buffered and give up at the request's deadline or as soon as the server stops, so a
// client that sends its request slowly cannot keep a thread. Writes are gathered and sent when
// the answer is complete (flush), so an answer leaves as one segment instead of headers and body
// apart. Does not own the socket; used by one thread.
class ConnectionStream final : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    // `stopSignal` is a descriptor that becomes readable when the server stops.
    ConnectionStream(int socket, int stopSignal);

    // Waits for the first byte of the next request, at most `idleLimit`; gives up early when the
    // server stops or `makeRoom` says another connection needs the thread.
    bool awaitRequest(Clock::duration idleLimit, const std::function<bool()>& makeRoom);
    // Reads of the request under way fail after `deadline`.
    void setReadDeadline(Clock::time_point deadline) { readDeadline_ = deadline; }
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
    socket_t socket() const override { return socket_; }

  private:
    enum class Ready { Socket, Stopped, TimedOut };
    Ready waitFor(short events, Clock::time_point until) const;
    bool fill();

    int socket_;
    int stopSignal_;
    Clock::time_point readDeadline_ = Clock::now();
    std::string readBuffer_;
    std::size_t readOffset_ = 0;
    std::uint64_t consumed_ = 0;
    std::string writeBuffer_;
    bool readFailed_ = false;
    bool broken_ = false;
};

} // namespace ui
