#pragma once
#include "tests/support/LoopbackHttpServer.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

/// A picture server on 127.0.0.1 at a free port: GET /res/<key> answers what Serve or ServeFile put
/// there (404 otherwise) and counts every request. A held key answers only once released, so a
/// test decides the order in which downloads arrive.
class PictureServer final {
public:
    PictureServer();
    ~PictureServer();
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    /// Lets held requests go and stops listening; later requests are refused.
    void Stop();
    std::string BaseUrl() const;
    void Serve(const std::string& key, std::string bytes);
    /// Serves the bytes of a baked picture file (relative to the asset root) under `key`.
    void ServeFile(const std::string& key, const std::string& assetFile);
    void Hold(const std::string& key);
    void Release(const std::string& key);
    int Hits(const std::string& key);

private:
    LoopbackHttpServer http_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> hits_;
    std::set<std::string> held_;
    bool closing_ = false;
};
