#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sdk {

/// The app's identity as the desktop build reports it.
inline constexpr const char* kProductName = "Atelier";
inline constexpr const char* kVersion = "1.0.0";
inline constexpr const char* kPackageId = "com.atelier.dressup";

/// Outcomes of the storage permission request, in the order the phone's dialog reports them.
enum class PermissionResult {
    Exist,                // granted before, no dialog shown
    Granted,              // the player allowed it
    Denied,               // the player refused this time
    DeniedAndNeverAgain,  // the player refused and asked never to be asked again
};

/// The phone's services the game needs. The desktop implementation serves this machine; a phone
/// build brings its own; tests drive FakeDevice. All calls and callbacks happen on the main loop.
class Device {
public:
    virtual ~Device() = default;

    /// The device language as an IETF tag with the script for Chinese ("zh-Hant-TW", "en-US"), or the
    /// override when one is set.
    std::string LocaleTag();
    /// Forces LocaleTag (trying another language); "" goes back to the device's.
    void SetLocaleOverride(std::string tag) { localeOverride_ = std::move(tag); }

    /// Asks for the external storage permission; `done` receives the outcome, at once when no dialog
    /// is needed, otherwise when the player answers.
    virtual void RequestStoragePermission(std::function<void(PermissionResult)> done) = 0;
    /// Opens an http, https, mailto or market address in the system's handler. False (logged) for any
    /// other scheme or when nothing could open it.
    virtual bool OpenUrl(const std::string& url) = 0;
    /// Offers one file to the system's share facility. False (logged) when the file is missing or
    /// sharing is not possible.
    virtual bool ShareFile(const std::string& path) = 0;
    /// Tells the media library that a picture was saved at `path`; `message` is shown to the player
    /// where the platform shows one.
    virtual void ScanMedia(const std::string& path, const std::string& message) = 0;
    /// How long the result of a media scan stays on screen, as a phone's short notice does.
    static constexpr float kScanMessageSeconds = 2.f;
    /// The folder where photos copied for the player go; "" when the device has none.
    virtual std::string CameraFolder() = 0;
    /// Puts `text` on the system clipboard. False (logged) when there is no clipboard.
    virtual bool SetClipboardText(const std::string& text) = 0;
    /// The text on the system clipboard; "" when it holds none or cannot be read (logged).
    virtual std::string ClipboardText() = 0;
    virtual std::string ProductName() = 0;
    virtual std::string Version() = 0;
    virtual std::string PackageId() = 0;

    /// The device in use: the desktop one unless a test or a platform installed another. The
    /// reference lives until the next Install or Reset.
    static Device& Get();
    static void Install(std::unique_ptr<Device> device);
    /// Back to the desktop device (test fixtures).
    static void Reset();

    /// "zh_TW" style parts to an IETF tag: language lower case, region upper case, and for Chinese
    /// the script its region writes (TW, HK, MO: Hant; others: Hans). "" for an empty or C locale.
    static std::string TagFromParts(std::string_view language, std::string_view region);
    /// True for the schemes OpenUrl accepts.
    static bool IsOpenableUrl(std::string_view url);

    /// How a device whose system shows no notices of its own (the desktop) puts a message on
    /// screen for some seconds: the game installs its toast here while it runs; empty removes it.
    using MessageShower = std::function<void(const std::string& text, float seconds)>;
    static void SetMessageShower(MessageShower shower);
    /// Shows `text` through the installed shower; false (and the text only in the log) without one.
    static bool ShowMessage(const std::string& text, float seconds);

protected:
    virtual std::string SystemLocaleTag() = 0;

private:
    std::string localeOverride_;
};

}  // namespace sdk
