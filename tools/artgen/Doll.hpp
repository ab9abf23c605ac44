#pragma once
#include "tools/artgen/Svg.hpp"

#include <functional>
#include <string>

// The doll every piece is drawn on: a 1000 x 1800 canvas, front-facing, centre line x = 500.
// Garments are built around these body lines so that every piece fits every other one.
namespace art::doll {

constexpr double kW = 1000;
constexpr double kH = 1800;
constexpr double kCx = 500;

// Landmarks (y down).
constexpr double kNeckBaseY = 478;
constexpr double kShoulderY = 524;
constexpr double kArmpitY = 600;
constexpr double kWaistY = 772;
constexpr double kHipY = 884;
constexpr double kCrotchY = 980;
constexpr double kKneeY = 1240;
constexpr double kAnkleY = 1580;
constexpr double kSoleY = 1692;
constexpr double kWristY = 930;

// Right-hand side (viewer's right) lines as functions of y; the left side is the mirror.
double TorsoX(double y);     // side of the torso, neck base to hip
double ArmOuterX(double y);  // outer edge of the right arm, shoulder to wrist
double ArmInnerX(double y);
double LegOuterX(double y);  // right leg, hip to ankle
double LegInnerX(double y);  // right leg, crotch to ankle

/// Points along a body line, `from` to `to` in `steps` steps, pushed out by `out` (negative: in).
Pts Along(double (*line)(double), double from, double to, int steps, double out);

Pts FigureRight();  // right half of the torso and right leg, from the neck axis to the crotch
Pts ArmRight();     // closed outline of the right arm and hand

// Face landmarks.
constexpr double kEyeY = 312;
constexpr double kEyeDx = 54;  // eye centres at 500 -/+ 54
constexpr double kBrowY = 256;
constexpr double kNoseY = 352;
constexpr double kMouthY = 392;
constexpr double kCheekY = 360;
constexpr double kCheekDx = 80;
Pts FaceRight();  // right half of the face outline, crown to chin

// Hand centre of the right hand (props are held here).
constexpr double kHandX = 686;
constexpr double kHandY = 990;

}  // namespace art::doll

namespace art {

/// Collects the generated documents by their path under assets/art.
class Atelier final {
public:
    void Piece(const std::string& category, const std::string& design, int layer, const Svg& svg);
    void Mask(const std::string& category, const std::string& design, const Svg& svg);
    void File(const std::string& path, const Svg& svg);
    const std::map<std::string, std::string>& Files() const { return files_; }

private:
    std::map<std::string, std::string> files_;
};

inline Svg Canvas() {
    Svg svg(doll::kW, doll::kH);
    svg.Cel(true);
    return svg;
}

// Each part of the wardrobe draws its designs into the collector.
void DrawBodies(Atelier& a);
void DrawFaces(Atelier& a);
void DrawHair(Atelier& a);
void DrawTops(Atelier& a);
void DrawBottoms(Atelier& a);
void DrawUnderwear(Atelier& a);
void DrawDresses(Atelier& a);
void DrawFeet(Atelier& a);
void DrawAccessories(Atelier& a);
void DrawEffects(Atelier& a);
void DrawScenes(Atelier& a);
void DrawStickers(Atelier& a);

}  // namespace art
