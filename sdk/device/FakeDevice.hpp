#pragma once
#include "sdk/device/Device.hpp"

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace sdk {

/// The device of tests: every answer is set by the test and every call is recorded.
class FakeDevice final : public Device {
public:
    std::string systemLocale = "en-US";
    /// Answer given at once to each permission request; nullopt holds requests until AnswerPermission.
    std::optional<PermissionResult> permissionAnswer = PermissionResult::Exist;
    bool openUrlWorks = true;
    bool shareWorks = true;
    std::string cameraFolder;
    /// What the clipboard holds; with `clipboardWorks` false nothing is put on it.
    std::string clipboard;
    bool clipboardWorks = true;
    std::string productName = kProductName;
    std::string version = kVersion;
    std::string packageId = kPackageId;

    int permissionRequests = 0;
    std::vector<std::string> openedUrls;
    std::vector<std::string> sharedFiles;
    std::vector<std::pair<std::string, std::string>> scans;  // path, message

    /// Answers the oldest held permission request; false when none is held.
    bool AnswerPermission(PermissionResult result);
    int HeldPermissionRequests() const { return int(held_.size()); }

    void RequestStoragePermission(std::function<void(PermissionResult)> done) override;
    bool OpenUrl(const std::string& url) override;
    bool ShareFile(const std::string& path) override;
    void ScanMedia(const std::string& path, const std::string& message) override;
    std::string CameraFolder() override { return cameraFolder; }
    bool SetClipboardText(const std::string& text) override {
        if (clipboardWorks) clipboard = text;
        return clipboardWorks;
    }
    std::string ClipboardText() override { return clipboard; }
    std::string ProductName() override { return productName; }
    std::string Version() override { return version; }
    std::string PackageId() override { return packageId; }

protected:
    std::string SystemLocaleTag() override { return systemLocale; }

private:
    std::deque<std::function<void(PermissionResult)>> held_;
};

}  // namespace sdk
