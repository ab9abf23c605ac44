#include "engine/render/PictureDecode.hpp"

#include "engine/io/Files.hpp"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>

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
    auto bytes = ReadPictureBytes(path, error);
    if (!bytes) return false;
    if (!ReadPictureHeader(bytes->data(), bytes->size(), out, error) || !WithinLimits(out, limits, error)) {
        error = fmt::format("{}: {}", path, error);
        return false;
    }
    return true;
}

Surface DecodePicture(const void* data, std::size_t size, const PictureLimits& limits, std::string& error) {
    PictureHeader header;
    if (!ReadPictureHeader(data, size, header, error)) return {};
    const std::uint64_t bytes = std::uint64_t(header.width) * std::uint64_t(header.height) * 4;
    if (!WithinLimits(header, limits, error)) return {};
    // The decoder's surface, and a converted copy when its format is not RGBA32.
    Reservation held(bytes * 2);
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<std::size_t>(size, std::size_t(INT32_MAX))));
    if (!rw) {
        error = SDL_GetError();
        return {};
    }
    Surface decoded(IMG_Load_RW(rw, 1));
    if (!decoded) {
        error = fmt::format("not a picture ({})", SDL_GetError());
        return {};
    }
    if (decoded.get()->w != header.width || decoded.get()->h != header.height) {
        error = fmt::format("picture decoded as {} x {}, its header says {} x {}", decoded.get()->w, decoded.get()->h,
                            header.width, header.height);
        return {};
    }
    return decoded;
}

Surface DecodePictureFile(const std::string& path, const PictureLimits& limits, std::string& error) {
    auto bytes = ReadPictureBytes(path, error);
    if (!bytes) return {};
    Surface decoded = DecodePicture(bytes->data(), bytes->size(), limits, error);
    if (!decoded) error = fmt::format("{}: {}", path, error);
    return decoded;
}

std::uint64_t PeakDecodeBytes() { return gPeakBytes.load(); }
void ResetPeakDecodeBytes() { gPeakBytes = gDecodingBytes.load(); }

}  // namespace eng
