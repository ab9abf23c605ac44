#pragma once
#include "tools/artgen/Doll.hpp"

// Shapes shared by the garments: every one follows the body lines of Doll.hpp with some ease.
namespace art::garment {

struct Torso {
    double neckDepth = 500;  // y of the neckline at the centre
    double neckHalf = 40;    // half width of the neckline at the shoulders
    bool vNeck = false;
    double hemY = 900;
    double ease = 10;        // how far the garment stands off the body
    double hemFlare = 0;     // extra half width at the hem
    double shoulderY = 0;    // 0: on the shoulder; otherwise the top edge of an off-shoulder or strapless cut
};

/// Right half of a top or bodice, from the neckline centre round to the hem centre.
Pts TorsoRight(const Torso& t);
/// Closed outline of the right sleeve from the shoulder down to `endY`, `puff` wider at the top.
Pts Sleeve(double endY, double puff, double ease, double cuffFlare = 0);
/// Right half of a skirt from the waist centre to the hem centre.
Pts SkirtRight(double waistY, double hemY, double hemHalf, double hipEase = 10, double hemDip = 10);
/// The right leg of a pair of trousers from the waist centre, round the leg, to the crotch.
Pts TrouserRight(double waistY, double hemY, double ease, double hemFlare = 0);
/// The upper part of trousers (waist to just below the crotch), right half.
Pts HipsRight(double waistY, double ease);
/// Right leg only (crotch to hem), closed.
Pts LegRight(double topY, double hemY, double ease, double hemFlare = 0);

/// A print on the cloth, clipped to `shape`: drawn in `ink` over the shading, a little see-through
/// so the folds of the shading still read under it.
enum class Print { None, Stripes, Pinstripes, Checks, Dots, Hearts, Stars, Flowers, Argyle };
void PrintOn(Svg& svg, const std::string& shape, Print print, const std::string& ink, double scale = 1.0);

/// A mask picture: the whole canvas with `hole` cut out (even-odd), opaque elsewhere.
Svg MaskWithHole(const std::string& holePath);
/// A mask picture that is opaque only inside `shape`.
Svg MaskOf(const std::string& shapePath);

}  // namespace art::garment
