/*
 * Exercises the device layer in three ways: static rules of Device called directly, a real
 * DesktopDevice under environment variables the tests set, and a FakeDevice installed behind
 * Device::Get. The environment is changed through scoped objects around a live device, so several
 * checks rely on the device looking things up at the call and not at construction. The fake's test
 * calls through Device::Get, as game code would, and then reads the fake's own records.
 */
#include "sdk/device/Device.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Files.hpp"
#include "sdk/device/DesktopDevice.hpp"
#include "sdk/device/FakeDevice.hpp"
#include "tests/engine/io/IoTestSupport.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using sdk::Device;
using sdk::PermissionResult;

TEST(DeviceLocale, PartsBecomeIetfTagsWithTheScriptForChinese) {
    struct Case {
        const char* language;
        const char* region;
        const char* tag;
    };
    // For zh the region picks the script: TW, HK and MO give Hant, CN and SG give Hans, and no
    // region leaves a bare zh. Letter case is normalised (EN, gb gives en-GB), and a suffix from
    // '.' or '@' on is cut from the region. C, POSIX and an empty language give an empty tag, even
    // with a region.
    const Case cases[] = {
        {"zh", "TW", "zh-Hant-TW"}, {"zh", "HK", "zh-Hant-HK"}, {"zh", "MO", "zh-Hant-MO"},
        {"zh", "CN", "zh-Hans-CN"}, {"zh", "SG", "zh-Hans-SG"}, {"zh", "", "zh"},
        {"en", "US", "en-US"},      {"EN", "gb", "en-GB"},      {"pt", "BR", "pt-BR"},
        {"ja", "", "ja"},           {"en", "US.UTF-8", "en-US"}, {"de", "DE@euro", "de-DE"},
        {"C", "", ""},              {"POSIX", "", ""},           {"", "US", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Device::TagFromParts(c.language, c.region), c.tag) << c.language << "_" << c.region;
}

TEST(DeviceLocale, TheDesktopReadsThePreferredLocalesAndHonoursTheOverride) {
    iotest::ScopedEnv language("LANGUAGE", "zh_TW:en_US");
    iotest::ScopedEnv all("LC_ALL", "zh_TW.UTF-8");
    sdk::DesktopDevice device;
    EXPECT_EQ(device.LocaleTag(), "zh-Hant-TW");
    device.SetLocaleOverride("fr-FR");
    EXPECT_EQ(device.LocaleTag(), "fr-FR");
    // An empty override removes the earlier one, so the tag comes from the environment again.
    device.SetLocaleOverride("");
    EXPECT_EQ(device.LocaleTag(), "zh-Hant-TW");
    {
        // These shadow the outer values until the block ends. C alone gives an empty tag in the
        // table above, so en-US here is the device's own fallback.
        iotest::ScopedEnv noLanguage("LANGUAGE", nullptr);
        iotest::ScopedEnv c("LC_ALL", "C");
        iotest::ScopedEnv messages("LC_MESSAGES", nullptr);
        iotest::ScopedEnv lang("LANG", "C");
        EXPECT_EQ(device.LocaleTag(), "en-US");
    }
}

TEST(DesktopDevice, CameraFolderIsThePicturesFolderPlusGame) {
    TempFolder home;
    iotest::ScopedEnv homeVar("HOME", home.Path().c_str());
    // Keeps a config folder set on the host from being used in place of the temporary home's
    // .config.
    iotest::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    sdk::DesktopDevice device;
    EXPECT_EQ(device.CameraFolder(), home.Path("Pictures/Game"));
    ASSERT_TRUE(eng::Files::MakeFolders(home.Path(".config")));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the next lookup reads it.
    std::ofstream(home.Path(".config/user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                       << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // The same device object now gives another folder, so the first answer must not be cached.
    // $HOME inside the quoted value is expanded too.
    EXPECT_EQ(device.CameraFolder(), home.Path("Bilder/Game"));
}

TEST(DesktopDevice, AnswersPermissionAtOnceAndOpensOnlySafeAddresses) {
    sdk::DesktopDevice device;
    // Starts empty, so a callback that had not run by the time the call returned would fail the
    // comparison.
    std::optional<PermissionResult> answer;
    device.RequestStoragePermission([&](PermissionResult r) { answer = r; });
    EXPECT_EQ(answer, PermissionResult::Exist);

    eng::LogCapture log;
    // The refusals cover schemes that are not accepted (file, javascript, ftp), a space in the
    // host, an empty string and https without a host.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://a b", "", "https://", "ftp://x/y"})
        EXPECT_FALSE(device.OpenUrl(url)) << url;
    // Six refusals: the line, then the count of its repeats.
    eng::Log::Flush();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "repeated 5 times"));
    // Asks only the rule, since OpenUrl could start a real browser or mail program. HTTP in
    // capitals shows that the scheme is matched without regard to case.
    for (const char* url : {"https://example.org/privacy", "HTTP://example.org", "mailto:a@b.c",
                            "market://details?id=com.atelier.dressup"})
        EXPECT_TRUE(Device::IsOpenableUrl(url)) << url;

    // A headless run opens nothing, even a good address.
    iotest::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    EXPECT_FALSE(device.OpenUrl("https://example.org/privacy"));
    EXPECT_TRUE(log.Contains("headless"));
    EXPECT_FALSE(device.ShareFile("/no/such/photo.jpg"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "no such file"));
    EXPECT_EQ(device.ProductName(), "Atelier");
    EXPECT_FALSE(device.Version().empty());
    EXPECT_FALSE(device.PackageId().empty());
}

TEST(FakeDevice, TestsDriveEveryPermissionOutcomeAndSeeEveryCall) {
    auto owned = std::make_unique<sdk::FakeDevice>();
    // Taken before the move: the installed device owns the fake, and this reference is good only
    // until Device::Reset.
    sdk::FakeDevice& fake = *owned;
    Device::Install(std::move(owned));
    EXPECT_EQ(&Device::Get(), &fake);

    // With no answer set, the fake holds each request until AnswerPermission is called.
    fake.permissionAnswer = std::nullopt;
    std::vector<PermissionResult> answers;
    for (int i = 0; i < 4; ++i) Device::Get().RequestStoragePermission([&](PermissionResult r) { answers.push_back(r); });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(fake.HeldPermissionRequests(), 4);
    // Each call answers one held request, so four calls use up the four requests and a fifth
    // returns false.
    for (auto r : {PermissionResult::Exist, PermissionResult::Granted, PermissionResult::Denied,
                   PermissionResult::DeniedAndNeverAgain})
        EXPECT_TRUE(fake.AnswerPermission(r));
    EXPECT_FALSE(fake.AnswerPermission(PermissionResult::Granted));
    EXPECT_EQ(answers, (std::vector<PermissionResult>{PermissionResult::Exist, PermissionResult::Granted,
                                                      PermissionResult::Denied, PermissionResult::DeniedAndNeverAgain}));
    // With an answer set, the callback runs inside the request. The request count covers both
    // ways: four held and one answered at once make 5.
    fake.permissionAnswer = PermissionResult::Denied;
    Device::Get().RequestStoragePermission([&](PermissionResult r) { answers.push_back(r); });
    EXPECT_EQ(answers.back(), PermissionResult::Denied);
    EXPECT_EQ(fake.permissionRequests, 5);

    TempFolder dir;
    // Three bytes that are no picture are enough, because the fake's ShareFile depends on the file
    // being there and not on its content.
    ASSERT_TRUE(eng::Files::WriteAt(dir.Path("gm1.jpg"), "png", 3));
    EXPECT_TRUE(Device::Get().ShareFile(dir.Path("gm1.jpg")));
    EXPECT_FALSE(Device::Get().ShareFile(dir.Path("gm2.jpg")));
    EXPECT_TRUE(Device::Get().OpenUrl("https://example.org/terms"));
    EXPECT_FALSE(Device::Get().OpenUrl("file:///etc/passwd"));
    Device::Get().ScanMedia("/camera/gm1.jpg", "saved");
    // Only accepted calls are recorded: the missing gm2.jpg and the file address leave no entry.
    EXPECT_EQ(fake.sharedFiles, std::vector<std::string>{dir.Path("gm1.jpg")});
    EXPECT_EQ(fake.openedUrls, std::vector<std::string>{"https://example.org/terms"});
    ASSERT_EQ(fake.scans.size(), 1u);
    EXPECT_EQ(fake.scans[0].first, "/camera/gm1.jpg");

    fake.systemLocale = "ko-KR";
    EXPECT_EQ(Device::Get().LocaleTag(), "ko-KR");
    // Destroys the fake, so `fake` must not be used below. The next Get supplies a DesktopDevice,
    // which the second Reset removes again for the tests that follow.
    Device::Reset();
    EXPECT_NE(dynamic_cast<sdk::DesktopDevice*>(&Device::Get()), nullptr);
    Device::Reset();
}

}  // namespace

namespace {

TEST(DesktopDevice, TheClipboardKeepsTextWhileVideoRunsAndRefusesWithALineWithoutIt) {
    sdk::DesktopDevice device;
    eng::LogCapture log;
    // Video may already be running in this process, so the refusal is checked only when it is not.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        EXPECT_FALSE(device.SetClipboardText("1ABC"));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "clipboard"));
        EXPECT_EQ(device.ClipboardText(), "");
    }
    // SDL picks its video driver during initialisation, so the variable has to be set before
    // SDL_InitSubSystem.
    iotest::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(device.SetClipboardText("1ABCD-EFGH ünïcode"));
    EXPECT_EQ(device.ClipboardText(), "1ABCD-EFGH ünïcode");
    // Balances the SDL_InitSubSystem above; SDL counts these calls per subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
