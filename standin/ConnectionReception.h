#pragma once

#include "platform/foundation/FileDescriptor.h"
#include "standin/MemoryBudget.h"
#include "standin/StandInServer.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stretch of an answer: bytes of its own (counted in the budget until they leave) or of bytes
// that many answers share (a deck package), leaving no sooner than `notBefore` (a package paced so
// that the app shows its progress).
struct AnswerPiece {
    std::shared_ptr<const std::string> bytes;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::chrono::steady_clock::time_point notBefore{};
    MemoryBudget::Share share;
};

// A request that has arrived whole, head and body, for a thread to answer.
struct ReceivedRequest {
    int socket = -1;
    // The request, and the start of any request the client sent right behind it.
    std::string bytes;
    // Requests of the connection answered before this one.
    std::size_t served = 0;
    // The budget's share for the body while the request is read and handled.
    MemoryBudget::Share share;
};

// Every connection of the stand-in's server between its requests' threads: one thread that reads
// each request whole before any thread takes it up, and writes each answer out as the client takes
// it (a paced package in its time), so a client that sends or reads slowly, at any rate, or keeps
// its connection idle, holds no thread. A body is read only with its share of the memory budget,
// waiting for one without a thread; a request whose body is still waiting for its share at its
// deadline is answered 503 with Retry-After, one too large 413, one that does not arrive in time
// 408, each closing its connection. Made by the server when it starts listening.
class ConnectionReception final {
  public:
    // Runs on the reception's thread: takes the request up on a thread of its own.
    using Handler = std::function<void(ReceivedRequest request)>;

    ConnectionReception(const ServerLimits& limits, MemoryBudget& budget, int stopSignal, Handler handler);
    ConnectionReception(const ConnectionReception&) = delete;
    ConnectionReception& operator=(const ConnectionReception&) = delete;
    // Closes every connection.
    ~ConnectionReception();

    // A connection just accepted; false when as many are open as the limits allow (the caller
    // refuses it).
    bool add(int socket);
    // A request's answer, from the thread that made it; the connection then waits for its next
    // request, starting with `leftover`, or closes once the answer has left when `close`.
    void handBack(int socket, std::vector<AnswerPiece> answer, std::string leftover, bool close);

  private:
    struct Connection;
    struct Returned {
        int socket;
        std::vector<AnswerPiece> answer;
        std::string leftover;
        bool close;
    };

    void run();
    void takeInbox();
    void receive(Connection& connection);
    void examine(Connection& connection);
    bool readHead(Connection& connection);
    void admitAwaiting();
    void dispatch(Connection& connection);
    void refuse(Connection& connection, const std::string& status, const std::string& body,
                const std::string& fields = {});
    void send(Connection& connection);
    void keepTime(Connection& connection);
    void wake();

    const ServerLimits limits;
    MemoryBudget& budget;
    const int stopSignal;
    const Handler handler;
    foundation::FileDescriptor wakeSignal;
    std::atomic<std::size_t> open{0};
    std::mutex inboxLock;
    std::vector<int> added;
    std::vector<Returned> returned;
    bool stopped = false;
    // Only the reception's thread touches the connections.
    std::map<int, std::unique_ptr<Connection>> connections;
    // Connections whose body waits for its share of the budget, in the order their heads came.
    std::deque<int> awaitingShare;
    std::thread thread;
};
