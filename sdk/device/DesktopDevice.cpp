/*
 * Serves the device calls on a desktop through SDL, the environment and the user's own folders.
 * Opening an address and showing a shared file's folder both end in one helper, which opens
 * nothing in a headless run; addresses from the caller pass a scheme check first, while file
 * addresses are built here from a path. A missing file or an SDL failure is logged and reported as
 * false or an empty string. No state is kept between calls, so locale, folders and clipboard are
 * read afresh.
 */
#include "sdk/device/DesktopDevice.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Files.hpp"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#ifdef __EMSCRIPTEN__
namespace eng::web {
bool OfferDownload(const std::string& path);  // web/Download.cpp
}
#endif

namespace sdk {
namespace {

constexpr const char* kTag = "Device";

// An unset variable and one set to nothing both come back as "", so callers need only one test.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The driver SDL is running wins. SDL names none until its video part is initialised, so before
// that the requested driver in SDL_VIDEODRIVER decides.
bool IsHeadless() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
    if (!driver) return false;
    std::string name = driver;
    return name == "offscreen" || name == "dummy";
}

// ShareFile comes here directly, because IsOpenableUrl would refuse the file address it builds.
bool Open(const std::string& url) {
    if (IsHeadless()) {
        eng::Log::Info(kTag, "headless run: nothing is opened");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        eng::Log::Error(kTag, fmt::format("cannot open an address: {}", SDL_GetError()));
        return false;
    }
    return true;
}

std::string FileUrl(const std::string& path) {
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            url += char(c);
        else
            url += fmt::format("%{:02X}", c);
    }
    return url;
}

}  // namespace

std::string DesktopDevice::SystemLocaleTag() {
    std::string tag;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The list is in order of preference and ends at an entry without a language. An entry
        // such as "C" gives an empty tag, so the loop moves on to the next one.
        for (SDL_Locale* l = locales; l->language && tag.empty(); ++l)
            tag = TagFromParts(l->language, l->country ? l->country : "");
        // SDL hands out the whole list as one allocation, so a single free covers the entries too.
        SDL_free(locales);
    }
    if (tag.empty()) {
        eng::Log::Info(kTag, "no preferred language set; using en-US");
        tag = "en-US";
    }
    return tag;
}

void DesktopDevice::RequestStoragePermission(std::function<void(PermissionResult)> done) {
    // A desktop has no runtime permission for its own files.
    if (done) done(PermissionResult::Exist);
}

bool DesktopDevice::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        eng::Log::Error(kTag, "refused to open an address that is not http, https, mailto or market");
        return false;
    }
    return Open(url);
}

bool DesktopDevice::ShareFile(const std::string& path) {
    if (!eng::Files::ExistsAt(path)) {
        eng::Log::Error(kTag, fmt::format("cannot share {}: no such file", path));
        return false;
    }
    // No share sheet here: show the file's folder, from where the player can pass it on.
    eng::Log::Info(kTag, fmt::format("share {}", path));
    std::string folder = path.substr(0, path.find_last_of('/'));
    // A file directly under the root, such as "/a.png", leaves an empty folder part, which stands
    // for "/".
    return Open(FileUrl(folder.empty() ? "/" : folder));
}

void DesktopDevice::ScanMedia(const std::string& path, const std::string& message) {
    eng::Log::Info(kTag, fmt::format("media scan of {} ({})", path, message));
#ifdef __EMSCRIPTEN__
    // The browser's pictures are the ones it downloads.
    if (!::eng::web::OfferDownload(path)) eng::Log::Error(kTag, fmt::format("cannot offer {} as a download", path));
#endif
    // A phone tells the player the photo was saved; here the game's own notice does.
    if (!message.empty()) ShowMessage(message, kScanMessageSeconds);
}

// Only names the folder; nothing is created here.
std::string DesktopDevice::CameraFolder() {
    std::string pictures = PicturesFolder();
    return pictures.empty() ? "" : pictures + "/Game";
}

bool DesktopDevice::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        eng::Log::Error(kTag, fmt::format("cannot put text on the clipboard: {}", SDL_GetError()));
        return false;
    }
    return true;
}

std::string DesktopDevice::ClipboardText() {
    char* text = SDL_GetClipboardText();  // "" (never null) when empty or on failure
    if (!text) {
        eng::Log::Error(kTag, fmt::format("cannot read the clipboard: {}", SDL_GetError()));
        return "";
    }
    // Copied before the free, since SDL's buffer is gone afterwards.
    std::string out = text;
    SDL_free(text);
    return out;
}

std::string DesktopDevice::PicturesFolder() {
#ifdef _WIN32
    std::string profile = Env("USERPROFILE");
    return profile.empty() ? "" : profile + "\\Pictures";
#else
    std::string home = Env("HOME");
    std::string config = Env("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME takes precedence; the usual ~/.config is used only when it is unset or
    // empty.
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        // If the file is missing, the first getline fails and the default at the end applies.
        std::ifstream dirs(config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_PICTURES_DIR=";
        while (std::getline(dirs, line)) {
            // The key must start the line, so commented-out entries are passed over.
            if (line.rfind(key, 0) != 0) continue;
            std::string value = line.substr(key.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // With HOME as /home/u, the entry "$HOME/Bilder" has lost its quotes by now and
            // becomes /home/u/Bilder. A bare "$HOME/" ends up equal to the home folder and is
            // skipped below.
            if (value.rfind("$HOME", 0) == 0 && !home.empty()) value = home + value.substr(5);
            while (value.size() > 1 && value.back() == '/') value.pop_back();
            // The file may name the home folder itself when the user has no Pictures folder.
            if (!value.empty() && value.front() == '/' && value != home) return value;
        }
    }
    return home.empty() ? "" : home + "/Pictures";
#endif
}

}  // namespace sdk
