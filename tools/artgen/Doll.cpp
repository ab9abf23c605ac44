/*
 * Answers where the body's edge lies at a given height, returns fixed outlines to draw, and stores
 * finished drawings as text. The edge tables all go through one interpolating lookup, while the
 * outline functions are plain point lists. The collector turns each drawing into a string under
 * its path, so changes made to the drawing afterwards are not seen, and a later drawing with the
 * same path replaces the earlier one.
 */
#include "tools/artgen/Doll.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace art::doll {

using Line = std::vector<std::pair<double, double>>;  // (y, x), y increasing

// Heights beyond the table clamp to its first or last x, so a table needs at least one entry. When
// entry i is reached, y is already greater than the height before it, which keeps the divisor
// above zero. TorsoX(542) lies between (524, 636) and (560, 640) and gives 636 + 4 * 18 / 36 =
// 638.
static double Lerp(const Line& line, double y) {
    if (y <= line.front().first) return line.front().second;
    for (size_t i = 1; i < line.size(); ++i) {
        if (y <= line[i].first) {
            const auto [y0, x0] = line[i - 1];
            const auto [y1, x1] = line[i];
            return x0 + (x1 - x0) * (y - y0) / (y1 - y0);
        }
    }
    return line.back().second;
}

static const Line kTorso = {{478, 524}, {494, 556}, {506, 604}, {524, 636}, {560, 640}, {600, 628},
                            {650, 620}, {720, 598}, {772, 582}, {830, 592}, {884, 614}, {940, 618}};
static const Line kArmOuter = {{524, 636}, {566, 658}, {640, 664}, {720, 672}, {800, 680}, {880, 690}, {930, 698}};
static const Line kArmInner = {{590, 618}, {640, 626}, {720, 634}, {800, 644}, {880, 654}, {930, 662}};
static const Line kLegOuter = {{884, 614}, {940, 618}, {1040, 612}, {1150, 598}, {1240, 588}, {1300, 592},
                               {1370, 598}, {1480, 584}, {1580, 566}, {1620, 570}};
static const Line kLegInner = {{980, 502}, {1050, 514}, {1150, 524}, {1240, 532}, {1300, 530},
                               {1370, 540}, {1480, 530}, {1586, 528}, {1640, 530}};

double TorsoX(double y) { return Lerp(kTorso, y); }
double ArmOuterX(double y) { return Lerp(kArmOuter, y); }
double ArmInnerX(double y) { return Lerp(kArmInner, y); }
double LegOuterX(double y) { return Lerp(kLegOuter, y); }
double LegInnerX(double y) { return Lerp(kLegInner, y); }

// Returns steps + 1 points with both ends included; steps must be above zero because it divides.
// The push is added to x alone, so it stays horizontal where the line slopes.
Pts Along(double (*line)(double), double from, double to, int steps, double out) {
    Pts pts;
    for (int i = 0; i <= steps; ++i) {
        const double y = from + (to - from) * i / steps;
        pts.push_back(Pt{line(y) + out, y});
    }
    return pts;
}

// Starts and ends on x = 500, so a mirrored copy meets it at both ends.
Pts FigureRight() {
    return {{500, 405}, {522, 405}, {524, 478}, {556, 494}, {604, 506}, {634, 524}, {642, 556},
            {628, 600}, {620, 650}, {598, 720}, {582, 772}, {592, 830}, {614, 884}, {618, 940},
            {612, 1040}, {598, 1150}, {588, 1240}, {592, 1300}, {598, 1370}, {584, 1480},
            {566, 1580}, {570, 1622}, {580, 1668}, {562, 1692}, {536, 1690}, {530, 1642},
            {528, 1586}, {530, 1480}, {540, 1370}, {530, 1300}, {532, 1240}, {524, 1150},
            {514, 1050}, {506, 990}, {500, 982}};
}

Pts ArmRight() {
    return {{610, 510}, {638, 524}, {658, 566}, {664, 640}, {672, 720}, {680, 800}, {690, 880},
            {698, 930}, {706, 962}, {710, 1000}, {698, 1026}, {680, 1030}, {668, 1008},
            {664, 976}, {662, 930}, {654, 880}, {644, 800}, {634, 720}, {626, 640}, {618, 596}};
}

Pts FaceRight() {
    return {{500, 140}, {560, 146}, {606, 176}, {630, 228}, {636, 290}, {626, 348},
            {598, 396}, {556, 428}, {500, 442}};
}

}  // namespace art::doll

namespace art {

void Atelier::Piece(const std::string& category, const std::string& design, int layer, const Svg& svg) {
    files_["Doll/" + category + "/" + design + "_" + std::to_string(layer) + ".svg"] = svg.Str();
}

void Atelier::Mask(const std::string& category, const std::string& design, const Svg& svg) {
    files_["Doll/" + category + "/" + design + "_mask.svg"] = svg.Str();
}

void Atelier::File(const std::string& path, const Svg& svg) { files_[path] = svg.Str(); }

}  // namespace art
