/*
 * Draws the doll's skirts and pants as SVG pieces, and with each garment a mask that cuts a tucked
 * top away below the waist. Outlines are given as a right half around the centre line x = 500 and
 * completed by MirrorLoop, or point by point with 1000 - x. Shapes are painted in call order, so
 * fills come first and prints, folds, hems and waistbands go over them. One-off designs are
 * written out as blocks in Skirts and Pants, while the rest are table rows run through CutSkirt
 * and CutPants. Both routes end in EmitSkirt or EmitPants, which register the layers and the mask
 * under one name.
 */
#include "tools/artgen/Garment.hpp"

#include <cmath>

namespace art {

namespace {

using namespace doll;
using namespace garment;

// Heights grow downwards, so pants sit 28 units lower than skirts. Outlines, waistbands and masks
// follow these two constants, but many details, such as buttons at 812 or pocket stitching at 790,
// use absolute heights and have to be moved by hand.
constexpr double kSkirtWaist = 762;
constexpr double kPantsWaist = 790;

// What a tucked top loses: everything below the waistband top, a little wider than the garment.
std::string TuckHole(double waistY, const Pts& rightOutline) {
    // The first two points of the outline are replaced by a straight top edge 4 units below the
    // waist, so the top still reaches under the waistband and no gap shows. For a skirt that edge
    // lies at 766.
    Pts r = {{500, waistY + 4}, {TorsoX(waistY) + 18, waistY + 4, true}};
    for (size_t i = 2; i < rightOutline.size(); ++i) {
        Pt p = rightOutline[i];
        // Points on the centre line keep x = 500 so that the mirrored halves still meet. The
        // others move 14 outwards, and all move 12 down, so no sliver of the top peeks out beside
        // or under the garment.
        if (p.x > 500) p.x += 14;
        p.y += 12;
        r.push_back(p);
    }
    return Smooth(MirrorLoop(r));
}

// Follows the torso width at both its top and bottom edge, with one extra unit of ease at the
// bottom. With y = 762, h = 22 and ease = 6 the band ends at 784, 7 units outside the torso. The
// four S corners keep it from being rounded off.
void Waistband(Svg& svg, double y, double h, double ease, const std::string& c) {
    svg.Fill(Smooth({S(1000 - TorsoX(y) - ease, y), S(TorsoX(y) + ease, y), S(TorsoX(y + h) + ease + 1, y + h),
                     S(1000 - TorsoX(y + h) - ease - 1, y + h)}),
             c, 3.5);
}

struct Skirt {
    const char* name;
    std::string colour;
    double hemY, hemHalf, dip;
};

// The outline passed as right only shapes the mask, so it has to match what was painted on front.
// With hasBack false the back canvas is ignored and the skirt has no layer 0.
void EmitSkirt(Atelier& a, const char* name, const Pts& right, Svg& back, Svg& front, bool hasBack = true) {
    if (hasBack) a.Piece("Skirts", name, 0, back);
    a.Piece("Skirts", name, 1, front);
    a.Mask("Skirts", name, MaskWithHole(TuckHole(kSkirtWaist, right)));
}

enum class Hemline { Plain, Scallop, Frill, Lace };

// Rows are filled by position, so the order of the fields matters and a new one belongs at the end
// with a default. The hem sits dip units lower at the centre than at the sides, and hemHalf is its
// half width.
struct SkirtCut {
    const char* name;
    std::string c;
    double hemY, hemHalf, dip;
    Print print = Print::None;
    std::string ink = "#fbfbff";
    Hemline hem = Hemline::Plain;
    // Counted per side: n gives 2n + 1 lines including the centre one, so 4 draws nine. Zero draws
    // two soft folds instead.
    int pleats = 0;  // pressed pleats fanning from the waist
};

// The later skirts share one cut, told apart by length, flare, pleats, hem and print.
void CutSkirt(Atelier& a, const SkirtCut& s) {
    const Pts r = SkirtRight(kSkirtWaist, s.hemY, s.hemHalf, 10, s.dip);
    Svg back = Canvas(), front = Canvas();
    // The inside of the back, seen past the front hem: darker, with its hem set 6 lower, 6
    // narrower on each side and with half the dip.
    back.Fill(Smooth(MirrorLoop(SkirtRight(kSkirtWaist, s.hemY + 6, s.hemHalf - 6, 6, s.dip * 0.5))), Shade(s.c, 0.72), 4);
    const std::string body = Smooth(MirrorLoop(r));
    front.Fill(body, s.c);
    PrintOn(front, body, s.print, s.ink);
    // t runs from -1 to 1 across the skirt, and each line ends 4 above the dipped hem. For the
    // tartan row, t = 1 goes from x = 560 at the waist to 654 at y = 1006, while the centre line
    // ends at 1014.
    for (int i = -s.pleats; i <= s.pleats; ++i) {
        if (i == 0 && s.pleats == 0) continue;
        const double t = s.pleats ? double(i) / s.pleats : 0;
        front.Stroke(Poly({{500 + t * 60, kSkirtWaist + 26}, {500 + t * (s.hemHalf - 16), s.hemY + s.dip * (1 - std::abs(t)) - 4}}, false),
                     Shade(s.c, 0.74), 3);
    }
    // Folds where the cloth falls from the hips.
    if (s.pleats == 0) {
        for (double f : {0.45, -0.45}) {
            front.Stroke(Smooth({{500 + f * 90, kSkirtWaist + 60}, {500 + f * s.hemHalf * 0.9, (kSkirtWaist + s.hemY) / 2 + 30},
                                 {500 + f * s.hemHalf * 1.1, s.hemY - 6}}, false),
                         Shade(s.c, 0.8), 3);
        }
    }
    const double hx = s.hemHalf;
    switch (s.hem) {
    case Hemline::Plain: break;
    case Hemline::Scallop:
        // Ten equal cells across the hem, inset 10 at each end, with an ellipse in the middle of
        // each. The 2 added to the radius makes neighbours overlap: a half width of 186 gives
        // cells of 35.2 and radii of 19.6.
        for (int i = 0; i < 10; ++i) {
            const double x = 500 - hx + 10 + (2 * hx - 20) * (i + 0.5) / 10;
            const double y = s.hemY + s.dip * (1 - std::abs(x - 500) / hx);
            front.Fill(Ellipse(x, y, (2 * hx - 20) / 20 + 2, 12), Shade(s.c, 1.08, 0.7), 3);
        }
        break;
    case Hemline::Frill: {
        Pts fr;
        // The wavy lower edge runs from right to left, 28 below the hem at even points and 18 at
        // odd ones. Twenty steps make both ends even, so the two sides match.
        for (int i = 0; i <= 20; ++i) {
            const double x = 500 + hx + 12 - (2 * hx + 24) * i / 20.0;
            const double y = s.hemY + s.dip * (1 - std::abs(x - 500) / (hx + 12)) + ((i % 2) ? 18 : 28);
            fr.push_back(Pt{x, y});
        }
        // The loop starts at the upper right, takes the wavy edge leftwards and returns over the
        // top through the dipped centre. Reversing either part would make the band cross itself.
        Pts band = {{500 + hx - 8, s.hemY - 22}};
        band = Join(band, fr);
        band.push_back(Pt{500 - hx + 8, s.hemY - 22});
        band.push_back(Pt{500, s.hemY + s.dip - 20});
        front.Fill(Smooth(band), Shade(s.c, 1.06, 0.8), 3.5);
        break;
    }
    case Hemline::Lace:
        // Fourteen separate rings, each a pale disc with a small dot of the shaded skirt colour on
        // top as the hole. At a half width of 214 they stand about 29 apart, so discs of radius 9
        // leave gaps between them.
        for (int i = 0; i < 14; ++i) {
            const double x = 500 - hx + 12 + (2 * hx - 24) * (i + 0.5) / 14;
            const double y = s.hemY + s.dip * (1 - std::abs(x - 500) / hx) + 4;
            front.FlatFill(Circle(x, y, 9), "#fbfbff", 2.5);
            front.FlatFill(Circle(x, y, 3.5), Shade(s.c, 0.85), 0);
        }
        break;
    }
    // Goes on after the print, so the pattern doesn't run across the band.
    Waistband(front, kSkirtWaist, 22, 6, Shade(s.c, 0.88));
    EmitSkirt(a, s.name, r, back, front);
}

void Skirts(Atelier& a) {
    // 1 pleated mini.
    {
        const std::string c = "#4f6fb0";
        const Pts r = SkirtRight(kSkirtWaist, 1010, 168, 8);
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(MirrorLoop(SkirtRight(kSkirtWaist, 1016, 162, 4))), Shade(c, 0.7), 4);
        front.Fill(Smooth(MirrorLoop(r)), c);
        // Seven pleats fan from 24 apart at the waist to 48 apart at the hem, so the outermost go
        // from x = 572 to 644, inside the half width of 168.
        for (int i = -3; i <= 3; ++i) {
            const double xt = 500 + i * 24, xb = 500 + i * 48;
            front.Stroke(Poly({{xt, kSkirtWaist + 24}, {xb, 1012 + 8 - std::abs(i) * 1.0}}, false), Shade(c, 0.72), 3);
        }
        Waistband(front, kSkirtWaist, 22, 6, Shade(c, 0.9));
        EmitSkirt(a, "pleats", r, back, front);
    }
    // 2 A-line midi with buttons.
    {
        const std::string c = "#c98a5a";
        const Pts r = SkirtRight(kSkirtWaist, 1200, 200, 12);
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(MirrorLoop(SkirtRight(kSkirtWaist, 1206, 196, 6))), Shade(c, 0.72), 4);
        front.Fill(Smooth(MirrorLoop(r)), c);
        for (int i = 0; i < 6; ++i) front.Fill(Circle(500, 812 + i * 62, 7), "#f4e6d2", 2.5);
        front.Stroke(Smooth({{560, 830}, {600, 1000}, {640, 1180}}, false), Shade(c, 0.8), 3);
        front.Stroke(Smooth({{440, 830}, {400, 1000}, {360, 1180}}, false), Shade(c, 0.8), 3);
        Waistband(front, kSkirtWaist, 24, 6, Shade(c, 0.88));
        EmitSkirt(a, "aline", r, back, front);
    }
    // 3 denim mini with pockets and stitching.
    {
        const std::string c = "#5b86c4", stitch = "#f2c46d";
        const Pts r = SkirtRight(kSkirtWaist, 990, 140, 6);
        Svg back = Canvas(), front = Canvas();
        front.Fill(Smooth(MirrorLoop(r)), c);
        front.Stroke(Smooth({{1000 - TorsoX(990) + 30, 976}, {500, 984}, {TorsoX(990) - 30 + 0, 976}}, false), stitch, 2.5, 0.9);
        front.Stroke(Smooth({{600, 790}, {590, 830}, {560, 842}}, false), stitch, 2.5, 0.9);
        front.Stroke(Smooth({{400, 790}, {410, 830}, {440, 842}}, false), stitch, 2.5, 0.9);
        front.Stroke(Poly({{500, 786}, {500, 990}}, false), Shade(c, 0.75), 3);
        Waistband(front, kSkirtWaist, 24, 6, Shade(c, 0.9));
        front.Fill(Circle(500, 774, 6), "#d9b45a", 2);
        // The back canvas stays empty for this skirt, so false keeps an empty layer 0 from being
        // registered.
        EmitSkirt(a, "denim", r, back, front, false);
    }
    // 13 tiered ruffles.
    {
        const std::string c = "#f2a0b8";
        const Pts r = SkirtRight(kSkirtWaist, 1160, 214, 10);
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(MirrorLoop(SkirtRight(kSkirtWaist, 1166, 206, 6))), Shade(c, 0.75), 4);
        const double tiers[] = {900, 1030, 1160};
        const double halves[] = {150, 186, 214};
        // Every tier is a full shape from the waist down, so the longest is painted first and each
        // shorter one covers its upper part. Ascending order would hide the upper ruffles under
        // the last tier.
        for (int t = 2; t >= 0; --t) {
            Pts tr = {{500, kSkirtWaist}, {TorsoX(kSkirtWaist) + 6, kSkirtWaist, true}};
            const double y = tiers[t], hw = halves[t];
            tr.push_back(Pt{500 + hw - 10, y - 40});
            // The seven points end exactly at x = 500, where the mirrored half takes over. The top
            // tier steps by 25 from 650, with its edge alternating between 914 and 904.
            for (int i = 0; i <= 6; ++i) tr.push_back(Pt{500 + hw - hw * i / 6.0, y + ((i % 2) ? 4 : 14), false});
            front.Fill(Smooth(MirrorLoop(tr)), t == 1 ? Shade(c, 1.04, 0.85) : c);
        }
        Waistband(front, kSkirtWaist, 20, 6, Shade(c, 0.88));
        EmitSkirt(a, "tiers", r, back, front);
    }
    // 26 tulle tutu: layered translucent petals.
    {
        const std::string c = "#f7b6cf";
        const Pts r = SkirtRight(kSkirtWaist, 1000, 230, 4);
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(MirrorLoop(SkirtRight(kSkirtWaist, 1010, 240, 2))), Shade(c, 0.85), 3, 0.9);
        // Each layer is 26 narrower per side and 36 shorter than the one before, so all three
        // edges stay visible. The first two are slightly see-through and the last, ending around
        // 928, is opaque.
        for (int layer = 0; layer < 3; ++layer) {
            Pts tr = {{500, kSkirtWaist}, {TorsoX(kSkirtWaist) + 6, kSkirtWaist, true}};
            const double hw = 230 - layer * 26, y = 1000 - layer * 36;
            tr.push_back(Pt{500 + hw, y - 30});
            for (int i = 0; i <= 8; ++i) tr.push_back(Pt{500 + hw - hw * i / 8.0, y + ((i % 2) ? -8 : 8)});
            front.Fill(Smooth(MirrorLoop(tr)), layer == 2 ? c : Shade(c, 1.05, 0.8), 3, layer == 2 ? 1.0 : 0.85);
        }
        for (int i = 0; i < 9; ++i) front.Fill(Circle(420 + i * 20, 880 + (i % 3) * 30, 3), "#ffffff", 0, 0.9);
        Waistband(front, kSkirtWaist, 22, 6, Shade(c, 0.85));
        EmitSkirt(a, "tutu", r, back, front);
    }
    // 27 flowing maxi with a flower print.
    {
        const std::string c = "#9b7fd1";
        const Pts r = SkirtRight(kSkirtWaist, 1540, 230, 16);
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(MirrorLoop(SkirtRight(kSkirtWaist, 1552, 236, 8))), Shade(c, 0.72), 4);
        front.Fill(Smooth(MirrorLoop(r)), c);
        for (double x : {430.0, 500.0, 570.0})
            front.Stroke(Smooth({{x + (x - 500) * 0.1, 800}, {x + (x - 500) * 0.8, 1200}, {x + (x - 500) * 1.4, 1530}}, false), Shade(c, 0.82), 3);
        // The remainders scatter the flowers in a fixed pattern, so each run gives the same
        // picture.
        for (int i = 0; i < 12; ++i) {
            const double x = 380 + (i * 67) % 250, y = 880 + (i * 113) % 600;
            // The allowed half width grows with the skirt, from 130 at y = 880. Positions lie at
            // most 129 from the centre, so widening the spread of x makes this check start
            // dropping flowers.
            const double half = 130 + (y - 880) * 0.15;
            if (std::abs(x - 500) > half) continue;
            for (int k = 0; k < 5; ++k) {
                const double ang = k * 2 * M_PI / 5;
                front.Fill(Circle(x + std::cos(ang) * 8, y + std::sin(ang) * 8, 6), "#fbe7f3", 0);
            }
            front.Fill(Circle(x, y, 4), "#f6c35c", 0);
        }
        Waistband(front, kSkirtWaist, 22, 6, Shade(c, 0.85));
        EmitSkirt(a, "maxi", r, back, front);
    }
    // Fields left out of a row take the defaults of SkirtCut, so pencil gets a plain hem and no
    // pleats.
    const SkirtCut cuts[] = {
        {"tartan", "#c8484f", 1010, 170, 8, Print::Checks, "#2f3f6a", Hemline::Plain, 4},
        {"dotmini", "#f4b6c6", 1000, 180, 8, Print::Dots, "#fbfbff", Hemline::Frill},
        {"scallop", "#9fd6c8", 1060, 186, 10, Print::None, "#fbfbff", Hemline::Scallop},
        {"pencil", "#3f4f7a", 1170, 120, 4, Print::Pinstripes, "#dfe6f5"},
        {"lacemidi", "#f6dfb4", 1240, 214, 14, Print::None, "#fbfbff", Hemline::Lace},
        {"heartskirt", "#e57b9a", 1040, 196, 8, Print::Hearts, "#fbfbff", Hemline::Plain, 3},
    };
    for (const SkirtCut& s : cuts) CutSkirt(a, s);
}

// ---- Pants: layer 0 the hips (waist to just below the crotch), layer 1 the legs ------------------

struct PantsParts {
    Svg hips = Canvas();
    Svg legs = Canvas();
};

// A leg filled without an outline across its top (it joins the hips), outlined on its sides and hem.
void Leg(Svg& svg, double top, double hem, double ease, double flare, const std::string& c, bool mirror) {
    // Callers start the leg at 950 while the hips reach down to 1006, so the two pieces overlap
    // and no gap opens at the join.
    Pts leg = LegRight(top, hem, ease, flare);
    if (mirror) leg = Mirror(leg);
    svg.Fill(Smooth(leg), c, 0);
    // The leg outline without the join: outer side, hem, inner side (first n-2 points).
    Pts sides(leg.begin(), leg.end() - 2);
    // Dropping the last two points leaves the top edge open. This relies on LegRight's point
    // order, and on Mirror keeping it, for both legs.
    svg.Stroke(Smooth(sides, false), Shade(c, 0.7, 1.5), 4);
}

// Pass the ease given to Hips, not the one used for the legs: the hole is 16 wider than the hips
// on each side. It ends at 1010, just below the default hip edge of 1006.
void EmitPants(Atelier& a, const char* name, PantsParts& p, double ease) {
    a.Piece("Pants", name, 0, p.hips);
    a.Piece("Pants", name, 1, p.legs);
    // A tucked top disappears under the waistband down to the top of the legs.
    const Pts hole = {{500, kPantsWaist + 4}, {TorsoX(kPantsWaist) + ease + 16, kPantsWaist + 4, true},
                      {TorsoX(kHipY) + ease + 16, kHipY}, {LegOuterX(1010) + ease + 16, 1010, true}, {500, 1010}};
    a.Mask("Pants", name, MaskWithHole(Smooth(MirrorLoop(hole))));
}

void Hips(PantsParts& p, const std::string& c, double ease, double bottom = 1006) {
    // The last two points leave a small notch at the crotch once mirrored, 12 wide and 10 high.
    Pts r = {{500, kPantsWaist}, {TorsoX(kPantsWaist) + ease, kPantsWaist, true}, {TorsoX(850) + ease, 850},
             {TorsoX(kHipY) + ease, kHipY}, {LegOuterX(bottom) + ease, bottom, true}, {506, bottom}, {500, bottom - 10}};
    p.hips.Fill(Smooth(MirrorLoop(r)), c);
}

struct PantsCut {
    const char* name;
    std::string c;
    double ease, hem, flare;
    Print print = Print::None;
    std::string ink = "#fbfbff";
    bool cuffs = false;
    bool bib = false;  // dungarees: a bib and straps over the top
};

void CutPants(Atelier& a, const PantsCut& s) {
    PantsParts p;
    Hips(p, s.c, s.ease);
    Waistband(p.hips, kPantsWaist, 22, s.ease, Shade(s.c, 0.88));
    p.hips.Stroke(Smooth({{500, 816}, {504, 900}, {500, 960}}, false), Shade(s.c, 0.76), 3);
    for (bool m : {false, true}) Leg(p.legs, 950, s.hem, s.ease, s.flare, s.c, m);
    // Takes the same arguments as the Leg calls above, so the print fits the legs. Joining both
    // paths into one string lets a single PrintOn call cover the pair, and cuffs drawn later stay
    // free of the pattern.
    const Pts leg = LegRight(950, s.hem, s.ease, s.flare);
    PrintOn(p.legs, Smooth(leg) + Smooth(Mirror(leg)), s.print, s.ink);
    for (double side : {1.0, -1.0}) {
        // Mirrors a right-leg position for the left leg, so 612 becomes 388. The knee fold lies
        // around 1224 to 1240, so culottes ending at 1230 fall under the 1300 limit and get none.
        auto X = [&](double x) { return side > 0 ? x : 1000 - x; };
        // The knee fold and, on long legs, a break over the shoe.
        if (s.hem > 1300)
            p.legs.Stroke(Smooth({{X(LegInnerX(1230) - s.ease + 10), 1224}, {X(LegInnerX(1250) + 16), 1240}}, false), Shade(s.c, 0.78), 2.5);
        if (s.cuffs) {
            // Stands out a little past the leg, 3 at its top and 7 at the hem, with the inner side
            // 4 lower. For stripeshorts the outer hem corner lies 12 + 8 + 7 = 27 outside the bare
            // leg.
            const Pts cuff = {{X(LegOuterX(s.hem - 26) + s.ease + s.flare + 3), s.hem - 26}, S(X(LegOuterX(s.hem) + s.ease + s.flare + 7), s.hem),
                              S(X(LegInnerX(s.hem) - s.ease - s.flare * 0.6), s.hem + 4),
                              {X(LegInnerX(s.hem - 26) - s.ease - s.flare * 0.6 + 2), s.hem - 22}};
            p.legs.Fill(Smooth(cuff), Shade(s.c, 0.9), 3.5);
        }
    }
    if (s.bib) {
        // Drawn on the hips canvas after the waistband and overlapping it by 4, so bib and
        // trousers look like one piece. The mask's hole starts below this, so a top stays visible
        // around the bib.
        const std::string bib = Smooth({S(440, kPantsWaist + 4), S(446, 640), S(554, 640), S(560, kPantsWaist + 4)});
        p.hips.Fill(bib, s.c);
        p.hips.Fill(Smooth({S(470, 680), S(530, 680), S(528, 730), {500, 738}, S(472, 730)}), Shade(s.c, 0.9), 3);
        // The straps spread as they rise: the one starting at x = 548 reaches 605.6 at y = 500.
        // The button comes second, to cover the strap's lower end.
        for (double x : {452.0, 548.0}) {
            p.hips.Stroke(Smooth({{x, 646}, {x + (x - 500) * 0.6, 560}, {x + (x - 500) * 1.2, 500}}, false), s.c, 16);
            p.hips.Fill(Circle(x, 654, 7), "#d9b45a", 2);
        }
    }
    EmitPants(a, s.name, p, s.ease);
}

void Pants(Atelier& a) {
    // 1 straight jeans.
    {
        const std::string c = "#5277b8", stitch = "#f2c46d";
        PantsParts p;
        Hips(p, c, 10);
        p.hips.Stroke(Smooth({{600, 812}, {592, 850}, {560, 862}}, false), stitch, 2.5, 0.9);
        p.hips.Stroke(Smooth({{400, 812}, {408, 850}, {440, 862}}, false), stitch, 2.5, 0.9);
        p.hips.Stroke(Smooth({{500, 812}, {504, 900}, {500, 960}}, false), Shade(c, 0.75), 3);
        Waistband(p.hips, kPantsWaist, 22, 10, Shade(c, 0.9));
        p.hips.Fill(Circle(500, 801, 6), "#d9b45a", 2);
        for (bool m : {false, true}) Leg(p.legs, 950, 1604, 10, 6, c, m);
        for (double side : {1.0, -1.0}) {
            auto X = [&](double x) { return side > 0 ? x : 1000 - x; };
            p.legs.Stroke(Smooth({{X(LegOuterX(1560) + 14), 1572}, {X(548), 1580}, {X(LegInnerX(1560) - 8), 1574}}, false), stitch, 2.5, 0.9);
            p.legs.Stroke(Smooth({{X(566), 1000}, {X(560), 1300}, {X(552), 1560}}, false), Shade(c, 0.8), 2.5);
        }
        EmitPants(a, "jeans", p, 10);
    }
    // 2 cuffed shorts.
    {
        const std::string c = "#e9a36b";
        PantsParts p;
        Hips(p, c, 10);
        Waistband(p.hips, kPantsWaist, 22, 10, Shade(c, 0.88));
        for (bool m : {false, true}) Leg(p.legs, 950, 1070, 14, 6, c, m);
        for (double side : {1.0, -1.0}) {
            auto X = [&](double x) { return side > 0 ? x : 1000 - x; };
            // The same idea as in CutPants with fixed offsets, so changing the legs' ease of 14 or
            // flare of 6 means adjusting these too.
            const Pts cuff = {{X(LegOuterX(1046) + 15), 1046}, S(X(LegOuterX(1072) + 21), 1072), S(X(LegInnerX(1072) - 14), 1076),
                              {X(LegInnerX(1046) - 12), 1050}};
            p.legs.Fill(Smooth(cuff), Shade(c, 0.9), 3.5);
        }
        EmitPants(a, "shorts", p, 10);
    }
    // 3 wide-leg trousers with a crease.
    {
        const std::string c = "#d27d5b";
        PantsParts p;
        Hips(p, c, 12);
        Waistband(p.hips, kPantsWaist, 26, 12, Shade(c, 0.85));
        for (bool m : {false, true}) Leg(p.legs, 950, 1630, 14, 58, c, m);
        p.legs.Stroke(Smooth({{570, 1010}, {580, 1300}, {600, 1620}}, false), Shade(c, 0.82), 2.5);
        p.legs.Stroke(Smooth({{430, 1010}, {420, 1300}, {400, 1620}}, false), Shade(c, 0.82), 2.5);
        EmitPants(a, "wide", p, 12);
    }
    // 4 skinny trousers.
    {
        const std::string c = "#4a7d6e";
        PantsParts p;
        Hips(p, c, 6);
        Waistband(p.hips, kPantsWaist, 20, 6, Shade(c, 0.85));
        p.hips.Fill(Smooth({S(594, 812), S(606, 812), S(604, 872), S(590, 868)}), Shade(c, 0.85), 2.5);
        for (bool m : {false, true}) Leg(p.legs, 950, 1570, 6, 0, c, m);
        EmitPants(a, "skinny", p, 6);
    }
    // 5 joggers: loose, gathered at the ankle, a drawstring.
    {
        const std::string c = "#e58fa6";
        PantsParts p;
        Hips(p, c, 16);
        Waistband(p.hips, kPantsWaist, 28, 16, Shade(c, 0.88));
        p.hips.Stroke(Smooth({{490, 818}, {484, 860}, {478, 880}}, false), "#ffffff", 3.5);
        p.hips.Stroke(Smooth({{510, 818}, {516, 860}, {522, 880}}, false), "#ffffff", 3.5);
        // The negative flare gathers the ankle: 18 - 6 leaves 12 of ease at the hem, which is
        // where the cuff below starts before it narrows to 8.
        for (bool m : {false, true}) Leg(p.legs, 950, 1540, 18, -6, c, m);
        for (double side : {1.0, -1.0}) {
            auto X = [&](double x) { return side > 0 ? x : 1000 - x; };
            const Pts cuff = {{X(LegOuterX(1540) + 12), 1536}, S(X(LegOuterX(1566) + 8), 1566), S(X(LegInnerX(1566) - 8), 1570),
                              {X(LegInnerX(1540) - 12), 1540}};
            p.legs.Fill(Smooth(cuff), Shade(c, 0.88), 3.5);
            p.legs.Fill(Smooth({S(X(612), 1000), S(X(624), 1006), S(X(616), 1300), S(X(606), 1298)}), Shade(c, 1.12, 0.55), 0);
        }
        EmitPants(a, "joggers", p, 16);
    }
    // Positional rows again: name, colour, ease, hem, flare, then optional print, ink, cuffs and
    // bib. To reach a later field, the ones before it have to be written out, as dungarees does
    // for its bib.
    const PantsCut cuts[] = {
        {"culottes", "#c9a36b", 18, 1230, 40},
        {"flares", "#5a7fc0", 8, 1620, 70, Print::None, "#fbfbff", false},
        {"plaidpants", "#6b5a8e", 10, 1590, 10, Print::Checks, "#e8d2f0", true},
        {"stripeshorts", "#f4efe6", 12, 1080, 8, Print::Stripes, "#e0607a", true},
        {"dungarees", "#7aa0d4", 12, 1580, 12, Print::None, "#fbfbff", true, true},
    };
    for (const PantsCut& s : cuts) CutPants(a, s);
}

}  // namespace

void DrawBottoms(Atelier& a) {
    Skirts(a);
    Pants(a);
}

}  // namespace art
