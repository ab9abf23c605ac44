/*
 * Builds picture files byte by byte, so the declared size is independent of the pixel data.
 * Integers are written high byte first, as both formats require.
 */
#include "tests/support/CraftedPictures.hpp"

#include <cstdint>

namespace crafted {
namespace {

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the CRC below covers the type and the data.
    Put32(out, std::uint32_t(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    Put32(out, Crc32(typed));
}

}  // namespace

std::string PngDeclaring(unsigned w, unsigned h) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    // The explicit length is needed because the literal contains zero bytes, which would otherwise
    // end the string early.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    Chunk(out, "IHDR", ihdr);
    // A zlib stream of one stored zero byte: far too little for the rows, as a bomb's would be.
    Chunk(out, "IDAT", std::string("\x78\x01\x01\x01\x00\xfe\xff\x00\x00\x01\x00\x01", 12));
    Chunk(out, "IEND", "");
    return out;
}

std::string JpegDeclaring(unsigned w, unsigned h) {
    std::string out("\xff\xd8", 2);
    out += std::string("\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    out += std::string("\xff\xc0\x00\x11\x08", 5);
    // JPEG puts height before width, in 16 bits each: 300 becomes 0x01 0x2C, and 65536 would wrap
    // to 0.
    out += char((h >> 8) & 0xFF);
    out += char(h & 0xFF);
    out += char((w >> 8) & 0xFF);
    out += char(w & 0xFF);
    out += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    out += std::string("\xff\xd9", 2);
    return out;
}

}  // namespace crafted
