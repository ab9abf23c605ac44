#pragma once
#include "tests/support/LoopbackHttpServer.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

/// An event collector on 127.0.0.1 at a free port: POST /collect answers with the statuses queued
/// by AnswerNext (200 once the queue is empty) and keeps every body it was sent, with the status it
/// got. While held, requests wait unanswered (a collector that hangs) until Release or Stop.
class CollectorServer final {
public:
    CollectorServer();
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    void Stop();
    std::string Url() const;
    void AnswerNext(int status);
    void Hold();
    void Release();

    struct Received {
        std::string body;
        int status = 0;
    };
    std::vector<Received> Requests();
    /// The event lines of every request that got a 2xx answer, in order.
    std::vector<std::string> AcceptedLines();
    int RequestCount();

private:
    LoopbackHttpServer http_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> statuses_;
    std::vector<Received> received_;
    bool held_ = false;
    bool closing_ = false;
};
