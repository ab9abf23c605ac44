#include "engine/core/Log.hpp"
#include "engine/io/Resources.hpp"
#include "engine/render/PictureDecode.hpp"
#include "tests/support/CraftedPictures.hpp"
#include "tests/support/TempFolder.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace eng;

namespace {

std::string RealPicture(int w, int h, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    std::string path = std::filesystem::temp_directory_path() / ("atelier-decode-" + std::to_string(::getpid()) + ".pic");
    if (jpeg)
        IMG_SaveJPG(s, path.c_str(), 90);
    else
        IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(path);
    return ss.str();
}

std::string RealPng(int w, int h) { return RealPicture(w, h, false); }

}  // namespace

TEST(PictureHeader, SizesAreReadFromPngAndJpegHeadersOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        int w, h;  // 0: refused
    } cases[] = {
        {"real PNG", RealPng(40, 60), 40, 60},
        {"real JPEG", RealPicture(48, 20, true), 48, 20},
        {"crafted PNG", crafted::PngDeclaring(30000, 30000), 30000, 30000},
        {"crafted JPEG", crafted::JpegDeclaring(640, 480), 640, 480},
        {"PNG cut in its header", crafted::PngDeclaring(10, 10).substr(0, 20), 0, 0},
        {"PNG declaring no rows", crafted::PngDeclaring(10, 0), 0, 0},
        {"PNG declaring 2^31 columns", crafted::PngDeclaring(0x80000000u, 1), 0, 0},
        {"JPEG cut before its frame", crafted::JpegDeclaring(640, 480).substr(0, 24), 0, 0},
        {"GIF", "GIF89a\x01\x00\x01\x00", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureHeader header;
        std::string error;
        bool ok = ReadPictureHeader(c.bytes.data(), c.bytes.size(), header, error);
        EXPECT_EQ(ok, c.w > 0) << error;
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(header.width, c.w);
        EXPECT_EQ(header.height, c.h);
    }
}

TEST(PictureHeader, APictureLargerThanTheLimitsIsRefusedBeforeAnyPixelIsAllocated) {
    const PictureLimits texture{16384, 256ull << 20};
    const PictureLimits remote = {4096, 4096ull * 4096 * 4};
    struct Case {
        unsigned w, h;
        PictureLimits limits;
    } cases[] = {
        {16385, 1, texture},   {1, 16385, texture},    {23200, 23200, texture}, {30000, 30000, texture},
        {16384, 16384, texture},  // each side fits, the pixels do not
        {4097, 1, remote},     {4096, 4097, remote},
    };
    for (const auto& c : cases) {
        for (bool jpeg : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (jpeg ? " JPEG" : " PNG"));
            if (jpeg && (c.w > 65535 || c.h > 65535)) continue;
            std::string bytes = jpeg ? crafted::JpegDeclaring(c.w, c.h) : crafted::PngDeclaring(c.w, c.h);
            ResetPeakDecodeBytes();
            std::string error;
            Surface s = DecodePicture(bytes.data(), bytes.size(), c.limits, error);
            EXPECT_FALSE(s);
            EXPECT_NE(error.find("larger than allowed"), std::string::npos) << error;
            EXPECT_EQ(PeakDecodeBytes(), 0u) << "refused from its header alone";
        }
    }
}

TEST(PictureHeader, TheDecoderCountsWhatItHoldsAndChecksThePixelsAgainstTheHeader) {
    std::string png = RealPng(40, 60);
    ResetPeakDecodeBytes();
    std::string error;
    Surface s = DecodePicture(png.data(), png.size(), PictureLimits::Texture(), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s.get()->w, 40);
    EXPECT_GE(PeakDecodeBytes(), 40u * 60 * 4);
    EXPECT_LE(PeakDecodeBytes(), 2u * 40 * 60 * 4);
    std::string jpeg = RealPicture(48, 20, true);
    Surface fromJpeg = DecodePicture(jpeg.data(), jpeg.size(), PictureLimits::Remote(), error);
    ASSERT_TRUE(fromJpeg) << error;
    EXPECT_EQ(fromJpeg.get()->w, 48);
    EXPECT_EQ(fromJpeg.get()->h, 20);

    // Limits that fit the header let a crafted file reach the decoder, which fails on its data.
    std::string bomb = crafted::PngDeclaring(64, 64);
    Surface none = DecodePicture(bomb.data(), bomb.size(), PictureLimits::Texture(), error);
    EXPECT_FALSE(none);
    EXPECT_FALSE(error.empty());
}

TEST(PictureHeader, APackedPictureDeclaringTooManyPixelsIsRefusedWithOneLine) {
    Log::SetEcho(false);
    TempFolder root;
    std::ofstream(root.Path("bomb.png"), std::ios::binary) << crafted::PngDeclaring(30000, 30000);
    std::ofstream(root.Path("wide.png"), std::ios::binary) << crafted::PngDeclaring(16385, 1);
    Resources::Reset();
    Resources::SetRoot(root.Path());
    for (const char* name : {"bomb", "wide"}) {
        SCOPED_TRACE(name);
        ResetPeakDecodeBytes();
        LogCapture log;
        // Even a caller that does not want "missing" lines hears about a file that is there but refused.
        EXPECT_FALSE(Resources::LoadSprite(name, false));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].message.find("larger than allowed"), std::string::npos);
        EXPECT_EQ(PeakDecodeBytes(), 0u);
        EXPECT_EQ(Resources::cachedSpriteCount(), 0u);
    }
    Resources::Reset();
    Log::SetEcho(true);
}
