#pragma once
#include "tools/baker/Content.hpp"

#include <array>
#include <string>
#include <vector>

// The cel shading of a doll piece keeps its meaning only while its tones stay apart: the shadow
// darker than the base, the highlight lighter. A colour variant scales saturation and value and can
// clamp two tones together; such a variant would leave a flat patch where the art has shading.
namespace tools {

struct Rgb8 {
    int r = 0, g = 0, b = 0;
};

/// The shaded shapes of an SVG document: shadow, base and (when drawn) highlight of each, as the
/// generator marks them (`data-cel="#shadow #base #highlight"`).
std::vector<std::vector<Rgb8>> CelTones(const std::string& svgText);

/// Luma (0..255) of a colour after the character's recolour of `hsv`.
double RecolouredLuma(const Rgb8& c, const Hsv& hsv);

/// True when every tone stays at least `kMinToneStep` of luma above the one below it after
/// recolouring by `hsv`; otherwise `why` says which tones met.
constexpr double kMinToneStep = 3.0;
bool TonesSurvive(const std::vector<Rgb8>& tones, const Hsv& hsv, std::string& why);

/// Every variant of every shaded piece of the catalogue; the error names the file, item and variant.
bool CheckShading(const Catalogue& cat, const fs::path& artDir, std::string& error);

}  // namespace tools
