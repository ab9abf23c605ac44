#pragma once
#include "sdk/device/Device.hpp"

namespace sdk {

/// This machine: the locale from SDL's preferred locales, the storage permission already granted,
/// the browser and the file manager through SDL, the camera folder in the user's Pictures folder.
/// Headless runs (offscreen or dummy video) open nothing.
class DesktopDevice final : public Device {
public:
    void RequestStoragePermission(std::function<void(PermissionResult)> done) override;
    bool OpenUrl(const std::string& url) override;
    bool ShareFile(const std::string& path) override;
    void ScanMedia(const std::string& path, const std::string& message) override;
    std::string CameraFolder() override;
    bool SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    std::string ProductName() override { return kProductName; }
    std::string Version() override { return kVersion; }
    std::string PackageId() override { return kPackageId; }

    /// The user's Pictures folder: XDG_PICTURES_DIR of user-dirs.dirs, else $HOME/Pictures; "" without
    /// a home folder.
    static std::string PicturesFolder();

protected:
    std::string SystemLocaleTag() override;
};

}  // namespace sdk
