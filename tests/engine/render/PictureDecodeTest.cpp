/*
 * Checks picture decoding from header to pixels: which declared sizes ReadPictureHeader accepts,
 * what DecodePicture returns or refuses, and how Resources reports a refused file. Input is built
 * in memory: RealPicture goes through SDL_image, WritePng drives libpng directly, and the crafted
 * pictures declare a size. Expected pixels mostly come from ShownBySdlImage, which decodes the
 * same bytes with SDL_image and passes them through Shown, so both sides are compared as colour
 * weighted by alpha. The peak byte counter carries over between decodes, so tests that read it
 * reset it first.
 */
#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/PictureDecode.hpp"
#include "tests/support/CraftedPictures.hpp"
#include "tests/support/TempFolder.hpp"

#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace eng;

namespace {

// Encodes a flat, opaque picture with SDL_image and returns the file's bytes, by way of a
// temporary file that is read back and deleted. PNG keeps the colour exactly; JPEG at quality 90
// does not, so colour checks on it need a tolerance.
std::string RealPicture(int w, int h, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    // The process id keeps test processes running side by side from overwriting one another's
    // file.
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

/// A PNG of any colour type and depth written by libpng itself: a gradient with every channel
/// moving, so that a decoder mixing up channels, rows or bit packing shows it.
struct PngKind {
    const char* name;
    int colour;  // PNG_COLOR_TYPE_*
    int depth;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk: palette alphas, or one keyed grey or RGB value
    int filter = 0;             // one PNG_FILTER_* for every row; 0 lets libpng choose
    bool noisy = false;         // scrambled samples, so that no filter predicts them exactly
    png_size_t chunkBytes = 0;  // the largest IDAT chunk; 0 for libpng's default
};

// Returns the finished file, or an empty string if libpng reports an error. The order of calls
// matters: output, filter and chunk size first, then header, palette and transparency, then
// png_write_info, and after it the transformations applied to the rows.
std::string WritePng(const PngKind& kind, int w, int h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handler was passed above, so libpng reports a failure by jumping back to this
    // point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // libpng delivers the file in pieces; its io pointer is the address of the output string. The
    // lambda captures nothing, so it converts to the plain function pointer libpng takes.
    auto append = [](png_structp p, png_bytep d, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(d), n);
    };
    png_set_write_fn(png, &out, append, [](png_structp) {});
    if (kind.filter) png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filter);
    if (kind.chunkBytes) png_set_compression_buffer_size(png, kind.chunkBytes);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), kind.depth, kind.colour,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int levels = 1 << kind.depth;
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        png_byte alphas[256];
        // The casts wrap modulo 256, so the entries jump about: alpha runs 255, 202, 149, 96, 43
        // and then 246, because 255 - 5 * 53 = -10.
        for (int i = 0; i < levels; ++i) {
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 91)};
            alphas[i] = png_byte(255 - i * 53);
        }
        png_set_PLTE(png, info, palette, levels);
        if (kind.transparency) png_set_tRNS(png, info, alphas, levels, nullptr);
    } else if (kind.transparency) {
        // The key is pure green for RGB and the brightest value for grey. The pixel loop writes
        // the same colour wherever x + y is a multiple of 3, so the two places must change
        // together.
        png_color_16 key{};
        key.gray = png_uint_16(levels - 1);
        key.red = 0, key.green = png_uint_16(levels - 1), key.blue = 0;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // With packing on, rows hold one byte per pixel and libpng squeezes them into 1, 2 or 4 bits,
    // which spares the loop below any bit handling.
    if (kind.depth < 8) png_set_packing(png);
    if (kind.depth == 16) png_set_swap(png);  // rows below hold 16-bit samples in host order
    const int channels = kind.colour == PNG_COLOR_TYPE_RGBA ? 4 : kind.colour == PNG_COLOR_TYPE_RGB ? 3
                         : kind.colour == PNG_COLOR_TYPE_GRAY_ALPHA                              ? 2 : 1;
    const int bytes = kind.depth == 16 ? 2 : 1;
    std::vector<png_byte> pixels(size_t(w) * size_t(h) * size_t(channels * bytes));
    // png_write_image takes the whole picture as row pointers and makes the interlace passes
    // itself. The pointers lead into pixels, which must not be resized from here on.
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        rows[size_t(y)] = &pixels[size_t(y) * size_t(w) * size_t(channels * bytes)];
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // Column, row and channel have different steps, so a mix-up shows: at depth 8, x =
                // 2 and y = 1 give 27, 56, 85 and 114.
                int v = (x * 7 + y * 13 + c * 29) % levels;
                // Unsigned arithmetic wraps by definition, and the shift leaves at most 25 bits,
                // so the conversion to int cannot turn negative.
                if (kind.noisy) v = int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u ^ unsigned(c) * 97u) >> 7) % levels;
                if (kind.transparency && kind.colour != PNG_COLOR_TYPE_PALETTE && (x + y) % 3 == 0)
                    v = c == 0 && kind.colour == PNG_COLOR_TYPE_RGB ? 0 : c == 2 ? 0 : levels - 1;  // the keyed value
                png_bytep at = rows[size_t(y)] + size_t(x * channels + c) * size_t(bytes);
                if (bytes == 2) {
                    uint16_t wide = uint16_t(v);
                    std::memcpy(at, &wide, 2);
                } else {
                    *at = png_byte(v);
                }
            }
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

/// RGBA bytes with colour multiplied by alpha: what is shown, whatever a decoder keeps under alpha 0.
std::vector<int> Shown(SDL_Surface* s) {
    std::vector<int> out;
    // RGBA32 means the byte order R, G, B, A on any machine, so the indexes below hold for every
    // source format. A failed conversion gives an empty vector, which must not pass for a match.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            int a = row[x * 4 + 3];
            // Integer division rounds down: 200 at alpha 128 becomes 100. At alpha 0 any stored
            // colour becomes 0.
            for (int c = 0; c < 3; ++c) out.push_back(row[x * 4 + c] * a / 255);
            out.push_back(a);
        }
    }
    SDL_FreeSurface(rgba);
    return out;
}

/// What SDL_image makes of the same bytes: the reference the game's pictures were checked with.
std::vector<int> ShownBySdlImage(const std::string& bytes) {
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!s) return {};
    std::vector<int> out = Shown(s);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

// An expected width of 0 stands for refusal; then an error text is required and the header's
// fields are not looked at.
TEST(PictureHeader, SizesAreReadFromPngAndJpegHeadersOnly) {
    // The 20-byte PNG ends right after the width (8 bytes of signature, 4 of length, 4 of type, 4
    // of width), so it has no height. PNG allows at most 2^31 - 1 columns, one fewer than the
    // oversized case declares.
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
    // A limit is a longest side and a byte total at four bytes per pixel. 16384 x 16384 needs 1
    // GiB against 256 MiB, so the total refuses it; 4096 x 4096 is exactly the remote total, so
    // there the side decides.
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
            // Cleared before each decode, so a nonzero peak can come from this picture alone.
            ResetPeakDecodeBytes();
            std::string error;
            Surface s = DecodePicture(bytes.data(), bytes.size(), c.limits, error);
            EXPECT_FALSE(s);
            EXPECT_NE(error.find("larger than allowed"), std::string::npos) << error;
            EXPECT_EQ(PeakDecodeBytes(), 0u) << "refused from its header alone";
        }
    }
}

// The lower bound of 40 x 60 x 4 = 9600 bytes shows that the decoded pixels are counted; the upper
// one of 19200 leaves working memory no larger than the picture itself.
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
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before it is loaded.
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

TEST(PictureDecode, EveryKindOfPngDecodesToTheSamePixelsAsSdlImage) {
    const PngKind kinds[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8},
        {"RGB", PNG_COLOR_TYPE_RGB, 8},
        {"RGB with a keyed colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"16-bit RGBA", PNG_COLOR_TYPE_RGBA, 16},
        {"16-bit RGB", PNG_COLOR_TYPE_RGB, 16},
        {"palette with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"4-bit palette", PNG_COLOR_TYPE_PALETTE, 4},
        {"1-bit grey", PNG_COLOR_TYPE_GRAY, 1},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"interlaced RGBA", PNG_COLOR_TYPE_RGBA, 8, true},
        {"interlaced 2-bit palette", PNG_COLOR_TYPE_PALETTE, 2, true, true},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // An odd width makes packed rows end inside a byte: 13 pixels fill 13 of 16 bits at depth
        // 1 and 26 of 32 at depth 2.
        std::string bytes = WritePng(kind, 13, 9);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        Surface s = DecodePicture(bytes.data(), bytes.size(), PictureLimits::Texture(), error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s.get()->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(s.get()->w, 13);
        EXPECT_EQ(s.get()->h, 9);
        std::vector<int> reference = ShownBySdlImage(bytes);
        // Shown reports failure as an empty vector, and two empty vectors would compare equal.
        ASSERT_FALSE(reference.empty());
        EXPECT_EQ(Shown(s.get()), reference);
    }
    // Grey with one keyed value: SDL_image turns it into colours, so the pixels are checked
    // against what the file holds.
    std::string bytes = WritePng({"grey with a keyed value", PNG_COLOR_TYPE_GRAY, 8, false, true}, 13, 9);
    std::string error;
    Surface grey = DecodePicture(bytes.data(), bytes.size(), PictureLimits::Texture(), error);
    ASSERT_TRUE(grey) << error;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) {
            const auto* px = static_cast<const uint8_t*>(grey.get()->pixels) + y * grey.get()->pitch + x * 4;
            bool keyed = (x + y) % 3 == 0;
            // The gradient peaks at 12 * 7 + 8 * 13 = 188, below the key of 255, so no pixel
            // outside the keyed pattern turns transparent by accident.
            int v = (x * 7 + y * 13) % 256;
            EXPECT_EQ(px[3], keyed ? 0 : 255) << x << "," << y;
            if (!keyed) {
                EXPECT_TRUE(px[0] == v && px[1] == v && px[2] == v) << x << "," << y;
            }
        }
}

TEST(PictureDecode, EightBitPngsDecodeAlikeWhateverFilterTheirRowsUse) {
    // The game's own pictures take a faster path than libpng: every row filter, on both channel
    // counts, at widths of one pixel and more, from one compressed chunk or many.
    const struct {
        const char* name;
        int filter;
    } filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB}, {"up", PNG_FILTER_UP},
                   {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"mixed", PNG_ALL_FILTERS}};
    // Six filters, two colour types, two widths and two chunk sizes make 48 pictures. At one pixel
    // wide there is no left neighbour, so the filters that use it work with zero; the 64-byte
    // limit splits longer compressed streams between chunks.
    for (const auto& f : filters)
        for (int colour : {PNG_COLOR_TYPE_RGBA, PNG_COLOR_TYPE_RGB})
            for (int w : {1, 37})
                for (png_size_t chunk : {png_size_t(0), png_size_t(64)}) {
                    SCOPED_TRACE(fmt::format("{} {} {} wide, chunks of {}", f.name, colour == PNG_COLOR_TYPE_RGB ? "RGB" : "RGBA",
                                             w, chunk));
                    PngKind kind{"", colour, 8};
                    kind.filter = f.filter;
                    kind.noisy = true;
                    kind.chunkBytes = chunk;
                    std::string bytes = WritePng(kind, w, 23);
                    ASSERT_FALSE(bytes.empty());
                    std::string error;
                    Surface s = DecodePicture(bytes.data(), bytes.size(), PictureLimits::Texture(), error);
                    ASSERT_TRUE(s) << error;
                    // The second decode fills a caller's vector, expected without row padding and
                    // at four bytes per pixel even for RGB: 37 x 23 x 4 = 3404. The vector is
                    // declared before the surface and so outlives it.
                    std::vector<std::uint8_t> into;
                    Surface packed = DecodePicture(bytes.data(), bytes.size(), PictureLimits::Texture(), error, &into);
                    ASSERT_TRUE(packed) << error;
                    EXPECT_EQ(into.size(), size_t(w) * 23 * 4);
                    const std::vector<int> reference = ShownBySdlImage(bytes);
                    EXPECT_EQ(Shown(s.get()), reference);
                    EXPECT_EQ(Shown(packed.get()), reference);
                }
}

TEST(PictureDecode, JpegsDecodeToTheColoursTheyHold) {
    // Colour JPEG: as SDL_image decodes it, give or take the rounding of the colour conversion.
    std::string jpeg = RealPicture(33, 17, true);
    std::string error;
    Surface s = DecodePicture(jpeg.data(), jpeg.size(), PictureLimits::Texture(), error);
    ASSERT_TRUE(s) << error;
    std::vector<int> ours = Shown(s.get()), reference = ShownBySdlImage(jpeg);
    ASSERT_EQ(ours.size(), reference.size());
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(ours[i] - reference[i]));
    EXPECT_LE(worst, 2);
    EXPECT_EQ(ours[3], 255) << "opaque";

    // CMYK, as print tools write it (inverted inks, with Adobe's marker): white paper, then pure
    // cyan, magenta and black ink.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = 32;
    info.image_height = 8;
    info.input_components = 4;
    // jpeg_set_defaults chooses its settings from the input colour space, so this has to be set
    // first; for CMYK it also turns on the Adobe marker.
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Each ink fills a band eight columns wide in a picture eight rows high, exactly one 8 x 8
    // JPEG block, so neighbouring colours do not bleed into each other.
    const unsigned char inks[4][4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 0, 255}};
    std::vector<unsigned char> row(32 * 4);
    for (int x = 0; x < 32; ++x)
        for (int c = 0; c < 4; ++c) row[size_t(x * 4 + c)] = 255 - inks[x / 8][c];
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Buffer and length are final only after this call. libjpeg allocated the buffer and leaves it
    // to the caller, so the bytes are copied into a string before it is freed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string cmyk(reinterpret_cast<char*>(buffer), length);
    std::free(buffer);
    Surface printed = DecodePicture(cmyk.data(), cmyk.size(), PictureLimits::Texture(), error);
    ASSERT_TRUE(printed) << error;
    const int expected[4][3] = {{255, 255, 255}, {0, 255, 255}, {255, 0, 255}, {0, 0, 0}};
    // Samples row 4 at columns 4, 12, 20 and 28, the middle of each band.
    const auto* px = static_cast<const uint8_t*>(printed.get()->pixels) + 4 * printed.get()->pitch;
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[(band * 8 + 4) * 4 + c], expected[band][c], 6);
        EXPECT_EQ(px[(band * 8 + 4) * 4 + 3], 255);
    }
}

TEST(PictureDecode, DamagedPicturesAreRefusedWithAReason) {
    std::string png = WritePng({"RGBA", PNG_COLOR_TYPE_RGBA, 8}, 40, 30);
    std::string jpeg = RealPicture(40, 30, true);
    // Signature, header, end chunk and the frame of one data chunk take 57 bytes, so a size above
    // 80 leaves at least 24 bytes of compressed data. The file's last 16 bytes are the data
    // checksum and the end chunk, which puts the flipped byte inside that data.
    ASSERT_GT(png.size(), 80u);
    std::string flipped = png;
    flipped[flipped.size() - 30] ^= 0x5A;  // inside the pixel data: its checksum no longer matches
    // FF DA starts the scan and FF D9 ends the image, so the headers stay whole with no pixel data
    // behind them.
    std::string noScan = jpeg.substr(0, jpeg.find("\xFF\xDA")) + "\xFF\xD9";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"PNG cut in its pixel data", png.substr(0, png.size() / 2)},
        {"PNG with a damaged byte", flipped},
        {"JPEG without its scan", noScan},
        {"JPEG with garbage after its header", jpeg.substr(0, 200) + std::string(64, '\x01')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ResetPeakDecodeBytes();
        Surface s = DecodePicture(c.bytes.data(), c.bytes.size(), PictureLimits::Texture(), error);
        EXPECT_FALSE(s);
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    }
}
