#pragma once
#include <string>

/// Tiny encoded pictures whose headers declare any size: a few dozen bytes that a decoder trusting
/// the header would turn into gigabytes.
namespace crafted {

/// A PNG (RGBA, 8 bits) whose header declares w x h, with valid chunk CRCs and one byte of pixel data.
std::string PngDeclaring(unsigned w, unsigned h);
/// A baseline JPEG whose frame header declares w x h (after an APP0 segment), and no real scan.
std::string JpegDeclaring(unsigned w, unsigned h);

}  // namespace crafted
