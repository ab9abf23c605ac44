/*
 * Plays an event collector whose answers the test scripts from its own thread while the HTTP
 * server runs the handler on another. One mutex guards the queued statuses, the received bodies
 * and both flags, and the condition variable wakes held requests.
 */
#include "tests/support/CollectorServer.hpp"

#include <nlohmann/json.hpp>

#include <chrono>

CollectorServer::CollectorServer() {
    http_.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        // Waiting gives up the mutex, so the test can still queue statuses or release. The status
        // is taken and the body recorded only afterwards, so a held request is not yet counted;
        // after 30 seconds it is answered anyway.
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return !held_ || closing_; });
        int status = 200;
        if (!statuses_.empty()) {
            status = statuses_.front();
            statuses_.pop_front();
        }
        received_.push_back({req.body, status});
        changed_.notify_all();
        res.status = status;
        res.set_content(status / 100 == 2 ? "{\"ok\":true}" : "{\"ok\":false}", "application/json");
    });
    http_.server().set_keep_alive_max_count(1);
    http_.Start();
}

CollectorServer::~CollectorServer() { Stop(); }

void CollectorServer::Stop() {
    {
        // Held handlers need this mutex to wake and finish, so it is released before the server is
        // stopped.
        std::lock_guard lock(mutex_);
        closing_ = true;
        changed_.notify_all();
    }
    http_.Stop();
}

std::string CollectorServer::Url() const { return http_.Url("/collect"); }

void CollectorServer::AnswerNext(int status) {
    std::lock_guard lock(mutex_);
    statuses_.push_back(status);
}

void CollectorServer::Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void CollectorServer::Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
}

std::vector<CollectorServer::Received> CollectorServer::Requests() {
    std::lock_guard lock(mutex_);
    return received_;
}

int CollectorServer::RequestCount() {
    std::lock_guard lock(mutex_);
    return int(received_.size());
}

std::vector<std::string> CollectorServer::AcceptedLines() {
    std::vector<std::string> lines;
    for (const Received& r : Requests()) {
        if (r.status / 100 != 2) continue;
        // Parsing without exceptions turns a bad body into a non-object, which is skipped. The
        // ordered type keeps the keys in the order sent.
        auto j = nlohmann::ordered_json::parse(r.body, nullptr, false);
        if (!j.is_object() || !j.contains("events")) continue;
        for (const auto& e : j["events"]) lines.push_back(e.dump());
    }
    return lines;
}
