#pragma once
#include <cstddef>
#include <cstdint>

namespace eng {

/// Writes `count` pixels of RGB (three bytes each) as opaque RGBA32 (bytes R, G, B, 255): how the
/// CPU compositor lays an opaque strip over anything.
void ExpandOpaqueRgb(const uint8_t* rgb, uint8_t* rgba, size_t count);

}  // namespace eng
