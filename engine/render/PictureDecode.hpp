#pragma once
#include "engine/render/Texture.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// How large a picture may be before anything is decoded. Encoded pictures are small and their
/// pixels are not: a 1 KB PNG may declare 30000 x 30000 pixels (3.6 GB), so the header decides.
struct PictureLimits {
    int maxSide = 0;              // largest width and height
    std::uint64_t maxBytes = 0;   // largest width x height x 4

    /// What the renderer can hold as one texture (its largest texture side; the pixel budget of a
    /// phone besides). Set by the renderer when it starts; 16384 until then.
    static PictureLimits Texture();
    /// Pictures from the remote picture server and its cache: at most 4096 x 4096.
    static PictureLimits Remote();
    /// The renderer's largest texture side (0 or less: unknown, keeps the default).
    static void SetMaxTextureSide(int side);
};

/// The format and size a picture's header declares.
struct PictureHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int width = 0, height = 0;
};

/// Reads the header of PNG or JPEG bytes without decoding them. False with `error` set for other
/// bytes, a truncated header or a zero size.
bool ReadPictureHeader(const void* data, std::size_t size, PictureHeader& out, std::string& error);

/// Reads a file's header and checks it against `limits`, decoding nothing: for a picture whose
/// pixels are decoded later by whoever needs them first. False with `error` set as a decode would.
bool ReadPictureFileHeader(const std::string& path, const PictureLimits& limits, PictureHeader& out, std::string& error);

/// Checks the header against `limits` and only then decodes: straight (not premultiplied) RGBA32 pixels,
/// or null with `error` set ("picture of 30000 x 30000 pixels is larger than ..."). Safe on any
/// thread; the pixels it may allocate are counted in PeakDecodeBytes.
/// With `into`, the pixels are written there (resized to fit, rows packed) and the surface only
/// borrows that memory: free the surface before the buffer.
Surface DecodePicture(const void* data, std::size_t size, const PictureLimits& limits, std::string& error,
                      std::vector<std::uint8_t>* into = nullptr);
/// The same for a file (read whole; a file larger than any allowed picture could be is refused).
Surface DecodePictureFile(const std::string& path, const PictureLimits& limits, std::string& error,
                          std::vector<std::uint8_t>* into = nullptr);

/// The most pixel bytes decodes have held at once since the last reset (the decoder's own count:
/// what the headers of the pictures being decoded allowed it to allocate).
std::uint64_t PeakDecodeBytes();
void ResetPeakDecodeBytes();

}  // namespace eng
