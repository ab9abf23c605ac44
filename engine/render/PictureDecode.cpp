#include "engine/render/PictureDecode.hpp"

#include "engine/io/Files.hpp"

#include <fmt/format.h>
#include <emmintrin.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace eng {
namespace {

/// A phone holds a few of these at most; 8192 x 8192 in one picture is more than any screen shows.
constexpr std::uint64_t kMaxPictureBytes = 256ull << 20;
constexpr int kDefaultTextureSide = 16384;
constexpr int kRemoteSide = 4096;
/// No encoded picture we accept needs more bytes than this.
constexpr std::uint64_t kMaxEncodedBytes = 64ull << 20;

std::atomic<int> gMaxTextureSide{kDefaultTextureSide};
std::atomic<std::uint64_t> gDecodingBytes{0};
std::atomic<std::uint64_t> gPeakBytes{0};

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool ReadPng(const std::uint8_t* p, std::size_t size, PictureHeader& out, std::string& error) {
    // Signature, then the first chunk, which must be IHDR: length 13, width, height.
    if (size < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) {
        error = "PNG without a header";
        return false;
    }
    std::uint32_t w = BigEndian32(p + 16), h = BigEndian32(p + 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        error = fmt::format("PNG declaring {} x {} pixels", w, h);
        return false;
    }
    out = {PictureHeader::Format::Png, int(w), int(h)};
    return true;
}

bool ReadJpeg(const std::uint8_t* p, std::size_t size, PictureHeader& out, std::string& error) {
    // Walk the marker segments after SOI until a start-of-frame gives the size.
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (p[at] != 0xFF) break;
        std::uint8_t marker = p[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        std::size_t length = std::size_t(p[at + 2]) << 8 | p[at + 3];
        if (length < 2) break;
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size || length < 7) break;
            int h = p[at + 5] << 8 | p[at + 6];
            int w = p[at + 7] << 8 | p[at + 8];
            if (w == 0 || h == 0) {
                error = fmt::format("JPEG declaring {} x {} pixels", w, h);
                return false;
            }
            out = {PictureHeader::Format::Jpeg, w, h};
            return true;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // scan data or end before any frame
        at += 2 + length;
    }
    error = "JPEG without a frame header";
    return false;
}

// The decoders below call libpng and libjpeg straight, into RGBA rows of the surface they return.
// Both report errors by a long jump back into the decoding function: nothing with a destructor
// lives in those functions between the jump's target and the jump, and the callbacks in between
// are plain C.

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    char message[200];
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->size - source->at < count) png_error(png, "the data ends early");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void OnPngError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message ? message : "damaged data");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}  // a picture that decodes is shown; warnings are no news

/// An RGBA32 surface of w x h for a decoder to write: its own, or one over `into` (resized to
/// fit, rows packed) so that pixels kept on the CPU need no second copy.
SDL_Surface* PixelsFor(int w, int h, std::vector<std::uint8_t>* into) {
    if (!into) return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    into->resize(std::size_t(w) * std::size_t(h) * 4);
    return SDL_CreateRGBSurfaceWithFormatFrom(into->data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
}


// The pictures this game ships are 8-bit RGB or RGBA, not interlaced. For those, the compressed
// stream is inflated in one call by libdeflate (several times faster than zlib's streaming
// inflate) straight into the pixel buffer, and the rows are unfiltered there. Anything else, or
// anything that does not check out, goes to libpng, which also names the damage.

struct Inflater {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Inflater() { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* ThreadInflater() {
    thread_local Inflater inflater;
    return inflater.d;
}

/// One pixel in 16-bit lanes: the filters that depend on the pixel to the left cannot run wider
/// than that. A source pixel is `Bpp` (3 or 4) bytes; what is written is always 4 bytes.
template <int Bpp>
__m128i LoadPixel(const std::uint8_t* p) {
    std::uint32_t v;
    if constexpr (Bpp == 4) {
        std::memcpy(&v, p, 4);
    } else {
        // Assembled in a register: three bytes copied through memory would be read back as
        // four before the store has landed, which stalls every pixel.
        v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}

/// Writes a pixel as RGBA; a 3-byte source is opaque.
template <int Bpp>
void StorePixel(std::uint8_t* p, __m128i v) {
    std::uint32_t bits = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    if constexpr (Bpp == 3) bits |= 0xFF000000u;
    std::memcpy(p, &bits, 4);
}

__m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

/// Undoes one row's filter, writing RGBA: `in` the filtered bytes (`Bpp` per pixel), `above` the
/// row above as written (zeros over the first), `out` this row. The three filters that look at
/// the left neighbour read it from what they just wrote; for a 3-byte source the fourth lane
/// runs along unused and is replaced by opaque alpha. `out` may lie before `in` in one buffer,
/// as long as each pixel's bytes are read before the pixels before them are written over them:
/// every pixel is read before it is written. False for an unknown filter type.
template <int Bpp>
bool Unfilter(int type, const std::uint8_t* in, const std::uint8_t* above, std::uint8_t* out, std::size_t w) {
    const __m128i low = _mm_set1_epi16(0xFF);
    switch (type) {
        case 0:
            if constexpr (Bpp == 4) {
                std::memmove(out, in, w * 4);
            } else {
                for (std::size_t i = 0; i < w; ++i) StorePixel<3>(out + i * 4, LoadPixel<3>(in + i * 3));
            }
            return true;
        case 1: {
            __m128i a = _mm_setzero_si128();
            for (std::size_t i = 0; i < w; ++i) {
                a = _mm_and_si128(_mm_add_epi16(LoadPixel<Bpp>(in + i * Bpp), a), low);
                StorePixel<Bpp>(out + i * 4, a);
            }
            return true;
        }
        case 2:
            for (std::size_t i = 0; i < w; ++i) {
                const __m128i b = LoadPixel<4>(above + i * 4);
                StorePixel<Bpp>(out + i * 4, _mm_and_si128(_mm_add_epi16(LoadPixel<Bpp>(in + i * Bpp), b), low));
            }
            return true;
        case 3: {
            __m128i a = _mm_setzero_si128();
            for (std::size_t i = 0; i < w; ++i) {
                const __m128i b = LoadPixel<4>(above + i * 4);
                a = _mm_add_epi16(LoadPixel<Bpp>(in + i * Bpp), _mm_srli_epi16(_mm_add_epi16(a, b), 1));
                a = _mm_and_si128(a, low);
                StorePixel<Bpp>(out + i * 4, a);
            }
            return true;
        }
        case 4: {
            __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
            for (std::size_t i = 0; i < w; ++i) {
                const __m128i b = LoadPixel<4>(above + i * 4);
                // p = a + b - c; the distances to a, b and c are |b - c|, |a - c| and |a + b - 2c|.
                const __m128i pa = Abs16(_mm_sub_epi16(b, c)), pb = Abs16(_mm_sub_epi16(a, c));
                const __m128i pc = Abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
                // a where pa <= pb and pa <= pc; else b where pb <= pc; else c.
                const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
                const __m128i notB = _mm_cmpgt_epi16(pb, pc);
                const __m128i bc = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
                const __m128i pred = _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bc));
                c = b;
                a = _mm_and_si128(_mm_add_epi16(LoadPixel<Bpp>(in + i * Bpp), pred), low);
                StorePixel<Bpp>(out + i * 4, a);
            }
            return true;
        }
        default: return false;
    }
}

/// The fast path, or null (nothing allocated that is not freed) for libpng to take over.
SDL_Surface* DecodePlainPng(const std::uint8_t* data, std::size_t size, const PictureHeader& header,
                            std::vector<std::uint8_t>* into) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || BigEndian32(data + 8) != 13) return nullptr;
    const std::uint8_t* ihdr = data + 16;
    const int depth = ihdr[8], colour = ihdr[9];
    if (depth != 8 || (colour != 2 && colour != 6) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0) return nullptr;
    if (libdeflate_crc32(0, data + 12, 17) != BigEndian32(data + 29)) return nullptr;
    const std::size_t w = std::size_t(header.width), h = std::size_t(header.height);
    if (BigEndian32(ihdr) != w || BigEndian32(ihdr + 4) != h) return nullptr;
    const int bpp = colour == 6 ? 4 : 3;

    // The compressed stream, from IDAT chunks that follow each other; a transparency chunk before
    // them would add alpha to an RGB picture.
    struct Span {
        const std::uint8_t* bytes;
        std::size_t length;
    };
    std::vector<Span> spans;
    std::size_t streamBytes = 0;
    for (std::size_t at = 33; at + 12 <= size;) {
        const std::size_t length = BigEndian32(data + at);
        if (length > size - at - 12) return nullptr;
        const std::uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (libdeflate_crc32(0, type, length + 4) != BigEndian32(type + 4 + length)) return nullptr;
            spans.push_back({type + 4, length});
            streamBytes += length;
        } else if (!spans.empty() || std::memcmp(type, "IEND", 4) == 0) {
            break;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0) {
            return nullptr;
        }
        at += length + 12;
    }
    if (spans.empty()) return nullptr;
    std::unique_ptr<std::uint8_t[]> joined;
    const std::uint8_t* stream = spans.front().bytes;
    if (spans.size() > 1) {
        joined.reset(new (std::nothrow) std::uint8_t[streamBytes]);
        if (!joined) return nullptr;
        std::size_t at = 0;
        for (const Span& span : spans) std::memcpy(joined.get() + at, span.bytes, span.length), at += span.length;
        stream = joined.get();
    }

    // Inflated at the end of the pixel buffer, so each row's pixels land before the filtered
    // bytes still to be read: row y's pixels end at 4w(y+1), its successor's bytes start later.
    const std::size_t rowIn = w * std::size_t(bpp), inflated = h * (rowIn + 1), pixels = h * w * 4;
    const std::size_t total = std::max(pixels, inflated);
    std::uint8_t* buffer = nullptr;
    if (into) {
        into->resize(total);
        buffer = into->data();
    } else {
        buffer = static_cast<std::uint8_t*>(SDL_malloc(total));
        if (!buffer) return nullptr;
    }
    auto giveUp = [&]() -> SDL_Surface* {
        if (!into) SDL_free(buffer);
        return nullptr;
    };
    std::uint8_t* filtered = buffer + (total - inflated);
    if (libdeflate_zlib_decompress(ThreadInflater(), stream, streamBytes, filtered, inflated, nullptr) !=
        LIBDEFLATE_SUCCESS)
        return giveUp();
    // Each row is unfiltered straight into its place in the buffer. Its pixels end before its
    // successor's filtered bytes start, and within the row a pixel's 4 bytes never reach past
    // the source bytes of the pixel after it.
    const std::vector<std::uint8_t> zeros(w * 4, 0);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* in = filtered + y * (rowIn + 1);
        std::uint8_t* out = buffer + y * w * 4;
        const std::uint8_t* above = y ? out - w * 4 : zeros.data();
        if (!(bpp == 4 ? Unfilter<4>(in[0], in + 1, above, out, w) : Unfilter<3>(in[0], in + 1, above, out, w)))
            return giveUp();
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(buffer, int(w), int(h), 32, int(w * 4), SDL_PIXELFORMAT_RGBA32);
    if (!surface) return giveUp();
    if (into) {
        into->resize(pixels);  // shrinking keeps the memory where the surface points
    } else {
        surface->flags &= ~Uint32(SDL_PREALLOC);  // the surface owns the buffer and frees it
    }
    return surface;
}

/// Any PNG (palette, grey, 16-bit, interlaced, with or without transparency) as straight RGBA
/// bytes: 16-bit channels keep their high byte, a transparency chunk becomes alpha.
SDL_Surface* DecodePng(const std::uint8_t* data, std::size_t size, const PictureHeader& header, std::string& error,
                       std::vector<std::uint8_t>* into) {
    if (SDL_Surface* plain = DecodePlainPng(data, size, header, into)) return plain;
    PngSource source{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory for the PNG decoder";
        return nullptr;
    }
    SDL_Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        if (surface) SDL_FreeSurface(surface);
        error = fmt::format("damaged PNG ({})", source.message);
        return nullptr;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // Only the size the limits were checked against is ever allocated.
    if (width != png_uint_32(header.width) || height != png_uint_32(header.height)) png_error(png, "its size changed");
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    surface = PixelsFor(int(width), int(height), into);
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!surface || !rows) png_error(png, "out of memory for the pixels");
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = static_cast<png_bytep>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch);
    png_read_image(png, rows);
    // What follows the pixels (text, the end marker) is not needed to show them.
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return surface;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}  // warnings about recoverable damage: the picture still shows

/// A JPEG (colour, grey, or the CMYK that print tools write) as RGBA bytes, alpha 255.
SDL_Surface* DecodeJpeg(const std::uint8_t* data, std::size_t size, const PictureHeader& header, std::string& error,
                        std::vector<std::uint8_t>* into) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.emit_message = OnJpegMessage;
    errors.message[0] = 0;
    SDL_Surface* volatile surface = nullptr;
    std::uint8_t* volatile cmykRow = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(cmykRow);
        if (surface) SDL_FreeSurface(surface);
        error = fmt::format("damaged JPEG ({})", errors.message);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
#ifdef JCS_EXTENSIONS
    constexpr bool kThreeChannels = false;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
#else
    constexpr bool kThreeChannels = true;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
#endif
    jpeg_start_decompress(&info);
    // Only the size the limits were checked against is ever allocated.
    if (int(info.output_width) != header.width || int(info.output_height) != header.height) {
        std::snprintf(errors.message, sizeof errors.message, "its size changed");
        std::longjmp(errors.jump, 1);
    }
    surface = PixelsFor(int(info.output_width), int(info.output_height), into);
    if (cmyk) cmykRow = static_cast<std::uint8_t*>(std::malloc(std::size_t(info.output_width) * 4));
    if (!surface || (cmyk && !cmykRow)) {
        std::snprintf(errors.message, sizeof errors.message, "out of memory for the pixels");
        std::longjmp(errors.jump, 1);
    }
    while (info.output_scanline < info.output_height) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) +
                    std::size_t(info.output_scanline) * std::size_t(surface->pitch);
        JSAMPROW target = cmyk ? cmykRow : row;
        jpeg_read_scanlines(&info, &target, 1);
        if (!cmyk && kThreeChannels) {
            // RGB to RGBA in place, from the end so that nothing is overwritten before it is read.
            for (JDIMENSION x = info.output_width; x-- > 0;) {
                row[x * 4 + 3] = 255;
                row[x * 4 + 2] = row[x * 3 + 2];
                row[x * 4 + 1] = row[x * 3 + 1];
                row[x * 4 + 0] = row[x * 3 + 0];
            }
        }
        if (!cmyk) continue;
        // Adobe's CMYK JPEGs store the inks inverted: 255 is no ink.
        const bool inverted = info.saw_Adobe_marker;
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const std::uint8_t* ink = cmykRow + x * 4;
            unsigned k = inverted ? ink[3] : 255u - ink[3];
            for (int c = 0; c < 3; ++c) {
                unsigned paper = inverted ? ink[c] : 255u - ink[c];
                row[x * 4 + c] = std::uint8_t((paper * k + 127) / 255);
            }
            row[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(cmykRow);
    return surface;
}

/// Counts `bytes` as held by a decode for as long as it lives.
class Reservation final {
public:
    explicit Reservation(std::uint64_t bytes) : bytes_(bytes) {
        std::uint64_t now = gDecodingBytes.fetch_add(bytes_) + bytes_;
        std::uint64_t peak = gPeakBytes.load();
        while (now > peak && !gPeakBytes.compare_exchange_weak(peak, now)) {
        }
    }
    ~Reservation() { gDecodingBytes.fetch_sub(bytes_); }
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

private:
    std::uint64_t bytes_;
};

}  // namespace

PictureLimits PictureLimits::Texture() {
    int side = gMaxTextureSide.load();
    return {side, std::min<std::uint64_t>(std::uint64_t(side) * std::uint64_t(side) * 4, kMaxPictureBytes)};
}

PictureLimits PictureLimits::Remote() {
    PictureLimits limits = Texture();
    limits.maxSide = std::min(limits.maxSide, kRemoteSide);
    limits.maxBytes = std::min<std::uint64_t>(limits.maxBytes, std::uint64_t(kRemoteSide) * kRemoteSide * 4);
    return limits;
}

void PictureLimits::SetMaxTextureSide(int side) { gMaxTextureSide = side > 0 ? side : kDefaultTextureSide; }

bool ReadPictureHeader(const void* data, std::size_t size, PictureHeader& out, std::string& error) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (!p || size == 0) {
        error = "no bytes";
        return false;
    }
    if (size >= 8 && std::memcmp(p, kPng, 8) == 0) return ReadPng(p, size, out, error);
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return ReadJpeg(p, size, out, error);
    error = "not a PNG or JPEG picture";
    return false;
}

namespace {
bool WithinLimits(const PictureHeader& header, const PictureLimits& limits, std::string& error) {
    const std::uint64_t bytes = std::uint64_t(header.width) * std::uint64_t(header.height) * 4;
    if (header.width > limits.maxSide || header.height > limits.maxSide || bytes > limits.maxBytes) {
        error = fmt::format("picture of {} x {} pixels is larger than allowed ({} pixels a side, {} MB)", header.width,
                            header.height, limits.maxSide, limits.maxBytes >> 20);
        return false;
    }
    return true;
}

std::optional<Bytes> ReadPictureBytes(const std::string& path, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = fmt::format("cannot open {}", path);
        return std::nullopt;
    }
    if (size > kMaxEncodedBytes) {
        error = fmt::format("{} is {} bytes, larger than any picture allowed", path, size);
        return std::nullopt;
    }
    auto bytes = Files::ReadAt(path);
    if (!bytes) error = fmt::format("cannot read {}", path);
    return bytes;
}
}  // namespace

bool ReadPictureFileHeader(const std::string& path, const PictureLimits& limits, PictureHeader& out, std::string& error) {
    // A PNG's size is in its first bytes; a JPEG's may follow long metadata, so the whole file is
    // read only when the start does not hold it.
    std::vector<char> head(64 * 1024);
    std::ifstream in(path, std::ios::binary);
    in.read(head.data(), std::streamsize(head.size()));
    const auto got = size_t(in.gcount());
    bool read = in.gcount() > 0 && ReadPictureHeader(head.data(), got, out, error);
    if (!read && got == head.size()) {
        auto bytes = ReadPictureBytes(path, error);
        if (!bytes) return false;
        read = ReadPictureHeader(bytes->data(), bytes->size(), out, error);
    } else if (!read && got == 0) {
        error = fmt::format("cannot open {}", path);
        return false;
    }
    if (!read || !WithinLimits(out, limits, error)) {
        error = fmt::format("{}: {}", path, error);
        return false;
    }
    return true;
}

Surface DecodePicture(const void* data, std::size_t size, const PictureLimits& limits, std::string& error,
                      std::vector<std::uint8_t>* into) {
    PictureHeader header;
    if (!ReadPictureHeader(data, size, header, error)) return {};
    const std::uint64_t bytes = std::uint64_t(header.width) * std::uint64_t(header.height) * 4;
    if (!WithinLimits(header, limits, error)) return {};
    // The decoders write straight into the surface they return.
    Reservation held(bytes);
    const auto* p = static_cast<const std::uint8_t*>(data);
    Surface decoded(header.format == PictureHeader::Format::Png ? DecodePng(p, size, header, error, into)
                                                                  : DecodeJpeg(p, size, header, error, into));
    if (!decoded) return {};
    if (decoded.get()->w != header.width || decoded.get()->h != header.height) {
        error = fmt::format("picture decoded as {} x {}, its header says {} x {}", decoded.get()->w, decoded.get()->h,
                            header.width, header.height);
        return {};
    }
    return decoded;
}

Surface DecodePictureFile(const std::string& path, const PictureLimits& limits, std::string& error,
                          std::vector<std::uint8_t>* into) {
    auto bytes = ReadPictureBytes(path, error);
    if (!bytes) return {};
    Surface decoded = DecodePicture(bytes->data(), bytes->size(), limits, error, into);
    if (!decoded) error = fmt::format("{}: {}", path, error);
    return decoded;
}

std::uint64_t PeakDecodeBytes() { return gPeakBytes.load(); }
void ResetPeakDecodeBytes() { gPeakBytes = gDecodingBytes.load(); }

}  // namespace eng
