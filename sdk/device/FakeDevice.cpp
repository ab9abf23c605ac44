/*
 * Records what the game asks for and answers with the values a test has set; permission requests
 * without a preset answer wait in a queue that AnswerPermission serves oldest first.
 */
#include "sdk/device/FakeDevice.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Files.hpp"

namespace sdk {

void FakeDevice::RequestStoragePermission(std::function<void(PermissionResult)> done) {
    ++permissionRequests;
    if (!permissionAnswer) {
        held_.push_back(std::move(done));
        return;
    }
    if (done) done(*permissionAnswer);
}

bool FakeDevice::AnswerPermission(PermissionResult result) {
    if (held_.empty()) return false;
    // Taken off the queue before it runs, so a callback that requests the permission again or
    // answers another request finds the queue already up to date.
    auto done = std::move(held_.front());
    held_.pop_front();
    if (done) done(result);
    return true;
}

bool FakeDevice::OpenUrl(const std::string& url) {
    // Same contract as a real device, so a test catches a game that builds a bad address.
    if (!IsOpenableUrl(url)) {
        eng::Log::Error("Device", "refused to open an address that is not http, https, mailto or market");
        return false;
    }
    // Recorded even when openUrlWorks makes the call report failure; a refused address never gets
    // here.
    openedUrls.push_back(url);
    return openUrlWorks;
}

bool FakeDevice::ShareFile(const std::string& path) {
    if (!eng::Files::ExistsAt(path)) {
        eng::Log::Error("Device", fmt::format("cannot share {}: no such file", path));
        return false;
    }
    sharedFiles.push_back(path);
    return shareWorks;
}

void FakeDevice::ScanMedia(const std::string& path, const std::string& message) { scans.emplace_back(path, message); }

}  // namespace sdk
