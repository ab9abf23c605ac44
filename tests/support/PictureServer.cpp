/*
 * Answers picture requests from memory and can park a request until the test lets it go. Handlers
 * run on the server's threads, so one mutex guards the maps and the closing flag.
 */
#include "tests/support/PictureServer.hpp"

#include "engine/render/Resources.hpp"

#include <gtest/gtest.h>

#include <chrono>

PictureServer::PictureServer() {
    http_.server().Get(R"(/res/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string key = req.matches[1];
        std::unique_lock lock(mutex_);
        ++hits_[key];
        changed_.notify_all();
        // The wait gives up the lock, so Serve and Release can run meanwhile. The file is looked
        // up afterwards, so bytes served during the hold are the ones sent.
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return !held_.count(key) || closing_; });
        auto it = files_.find(key);
        if (it == files_.end()) {
            res.status = 404;
            return;
        }
        res.set_content(it->second, "image/png");
    });
    // One request per connection: stopping the server then never waits for an idle keep-alive.
    http_.server().set_keep_alive_max_count(1);
    http_.Start();
}

PictureServer::~PictureServer() { Stop(); }

void PictureServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set before the server stops: its join waits for running handlers, and a held one would
        // otherwise sit out its 20 seconds.
        closing_ = true;
        changed_.notify_all();
    }
    http_.Stop();
}

std::string PictureServer::BaseUrl() const { return http_.Url("/res/"); }

void PictureServer::Serve(const std::string& key, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[key] = std::move(bytes);
}

void PictureServer::ServeFile(const std::string& key, const std::string& assetFile) {
    auto bytes = eng::Resources::ReadFile(assetFile);
    ASSERT_TRUE(bytes.has_value()) << assetFile;
    Serve(key, std::move(*bytes));
}

void PictureServer::Hold(const std::string& key) {
    std::lock_guard lock(mutex_);
    held_.insert(key);
}

void PictureServer::Release(const std::string& key) {
    std::lock_guard lock(mutex_);
    held_.erase(key);
    changed_.notify_all();
}

int PictureServer::Hits(const std::string& key) {
    std::lock_guard lock(mutex_);
    return hits_[key];
}
