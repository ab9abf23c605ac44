/*
 * Draws the tops of the doll's wardrobe, each as up to three layers (back, sleeves, torso) plus a
 * mask that says where underwear may show. Ten designs are drawn in blocks of their own; twelve
 * more come from a table that one shared routine turns into drawings. Either way a design fills a
 * TopParts, completes its silhouette and then hands it over, since the mask is built from the
 * silhouette at that moment. Within a layer later shapes paint over earlier ones, so the order of
 * calls is part of the design. Right-hand shapes are mirrored about x = 500.
 */
#include "tools/artgen/Garment.hpp"

#include <cmath>

namespace art {

namespace {

using namespace doll;
using namespace garment;

// The back of a top: seen only round the neck, behind the body.
Svg Back(const std::string& fill, double neckY = 468) {
    Svg svg = Canvas();
    // The half outline starts and ends on x = 500, as MirrorLoop needs. Just the first two points
    // follow neckY: the default 468 gives 468, 476 and then the fixed 500, so the edge falls away
    // from the centre, while 520 gives 520, 528, 500, so it dips in the middle.
    svg.Fill(Smooth(MirrorLoop({{500, neckY}, {560, neckY + 8}, {620, 500}, {640, 540}, {600, 560}, {500, 560}})),
             Shade(fill, 0.82), 4);
    return svg;
}

// One top while it is being drawn. Both flags start true, so a design without sleeves or back has
// to clear them, or Emit passes on an empty layer.
struct TopParts {
    Svg back = Canvas();
    Svg sleeves = Canvas();
    Svg torso = Canvas();
    // Holds several closed shapes in one string: SleevesBoth appends the sleeves and each design
    // puts its torso in front. It has to be complete before Emit reads it.
    std::string outline;  // silhouette for the underwear mask
    bool hasSleeves = true;
    bool hasBack = true;
};

// Takes the right-hand sleeve and mirrors it, so the two sides cannot drift apart. It also extends
// the silhouette, which a plain Fill on the sleeve layer would not do.
void SleevesBoth(TopParts& p, const Pts& sleeve, const std::string& fill, double outline = 4) {
    p.sleeves.Fill(Smooth(sleeve), fill, outline);
    p.sleeves.Fill(Smooth(Mirror(sleeve)), fill, outline);
    p.outline += Smooth(sleeve) + Smooth(Mirror(sleeve));
}

// Bands both sleeve ends, one unit wider than ease on either side. The inner edge sits 4 lower
// than the outer, so the band slants: endY 930 with h 20 runs from 910 to 930 outside and from 914
// to 934 inside. Call it after SleevesBoth, or the sleeve paints over the band. The silhouette is
// not extended.
void Cuffs(TopParts& p, double endY, double ease, const std::string& colour, double h = 16) {
    const Pts cuff = {{ArmOuterX(endY - h) + ease + 1, endY - h}, S(ArmOuterX(endY) + ease + 1, endY),
                      S(ArmInnerX(endY) - ease - 1, endY + 4), {ArmInnerX(endY - h) - ease - 1, endY - h + 4}};
    p.sleeves.Fill(Smooth(cuff), colour, 3.5);
    p.sleeves.Fill(Smooth(Mirror(cuff)), colour, 3.5);
}

// Layer numbers are fixed: leaving out the back or the sleeves leaves a gap, and the torso stays
// 2. The rectangle added to the mask covers the full width from y = 785 down. With a top that ends
// at 700, an undershirt reaching 790 is therefore hidden in the bare strip between 700 and 785.
void Emit(Atelier& a, const char* name, TopParts& p) {
    if (p.hasBack) a.Piece("Top", name, 0, p.back);
    if (p.hasSleeves) a.Piece("Top", name, 1, p.sleeves);
    a.Piece("Top", name, 2, p.torso);
    // Underwear shows only where the top covers it, and below the waist where the briefs are.
    a.Mask("Top", name, MaskOf(p.outline + "M0,785H1000V1800H0Z"));
}

std::string TorsoPath(const Torso& t) { return Smooth(MirrorLoop(TorsoRight(t))); }

// A seam that follows the hem, inset 8 from each side of the torso. It sits 16 above hemY at the
// ends and 8 above it in the middle, so it sags: hemY 900 gives 884, 892, 884. The width has to
// include ease and hemFlare, or the seam would fall short of a loose top's sides.
void Hem(Svg& svg, const Torso& t, const std::string& colour) {
    const double x = TorsoX(t.hemY) + t.ease + t.hemFlare;
    svg.Stroke(Smooth({{1000 - x + 8, t.hemY - 16}, {500, t.hemY - 8}, {x - 8, t.hemY - 16}}, false), colour, 3);
}

enum class Sl { None, Short, Puff, Long, Cap, Straps };
enum class Neck { Plain, Collar, Bow, Buttons, Ruffle, Polo, Sailor };

struct TopCut {
    const char* name;
    std::string c;
    Torso t;
    Sl sleeve;
    Neck neck;
    Print print = Print::None;
    // Colours the print, and also the whole collar when the neckline is Sailor.
    std::string ink = "#fbfbff";
};

// The later tops share one cut, told apart by sleeve, neckline and print.
void CutTop(Atelier& a, const TopCut& s) {
    TopParts p;
    // A positive shoulderY marks a top that starts below the shoulders. It has no back layer, and
    // the Plain neckline stroke is left out too.
    const bool strapless = s.t.shoulderY > 0;
    if (strapless) p.hasBack = false;
    else p.back = Back(s.c);
    const std::string body = TorsoPath(s.t);
    p.torso.Fill(body, s.c);
    // The print goes on straight after the fill, so the hem, folds and neckline below stay on top
    // of it.
    PrintOn(p.torso, body, s.print, s.ink);
    Hem(p.torso, s.t, Shade(s.c, 0.75));
    // A fold at each side of the waist, where the cloth gathers.
    p.torso.Stroke(Smooth({{TorsoX(730) + s.t.ease - 14, 700}, {TorsoX(760) + s.t.ease - 22, 740}}, false), Shade(s.c, 0.8), 2.5, 0.8);
    // The same two points as the fold above, mirrored; a change to one list has to be made in the
    // other.
    p.torso.Stroke(Smooth(Mirror({{TorsoX(730) + s.t.ease - 14, 700}, {TorsoX(760) + s.t.ease - 22, 740}}), false), Shade(s.c, 0.8), 2.5, 0.8);
    // Neckline details are placed from this depth and move with it, though some collar points are
    // fixed at the shoulder. The camisole sets no neckDepth, so its ruffle starts from Torso's
    // default.
    const double nd = s.t.neckDepth;
    switch (s.neck) {
    case Neck::Plain:
        // The stroke ends 4 inside the neck opening and dips 8 below its depth: neckHalf 40 and
        // neckDepth 500 give (464, 488), (500, 508), (536, 488).
        if (!strapless) p.torso.Stroke(Smooth({{500 - s.t.neckHalf + 4, 488}, {500, nd + 8}, {500 + s.t.neckHalf - 4, 488}}, false), Shade(s.c, 0.8), 5);
        break;
    case Neck::Collar: {
        // The first three points follow the neck depth and the last two stay at the shoulder. At
        // nd = 500 this is exactly the blouse's collar.
        const Pts collar = {{500, nd}, {530, nd + 36}, {572, nd + 30}, {580, 500}, S(536, 482)};
        p.torso.Fill(Smooth(collar), "#fbfbff", 3.5);
        p.torso.Fill(Smooth(Mirror(collar)), "#fbfbff", 3.5);
        break;
    }
    case Neck::Bow: {
        const double y = nd + 14;
        p.torso.Fill(Smooth({S(500, y), {548, y - 24}, {556, y + 20}}), Shade(s.c, 0.8), 3);
        p.torso.Fill(Smooth({S(500, y), {452, y - 24}, {444, y + 20}}), Shade(s.c, 0.8), 3);
        p.torso.Fill(Smooth({S(496, y + 4), {478, y + 80}, S(486, y + 88), S(500, y + 10), S(514, y + 88), {522, y + 80}, S(504, y + 4)}),
                     Shade(s.c, 0.8), 3);
        // The knot comes last to cover the point where both loops and the tails meet.
        p.torso.Fill(Circle(500, y, 9), Shade(s.c, 0.72), 2.5);
        break;
    }
    case Neck::Buttons:
        p.torso.Stroke(Poly({{500, nd + 10}, {500, s.t.hemY}}, false), Shade(s.c, 0.78), 2.5);
        // Buttons step down by 62 and stop short of the last 20 units above the hem, so their
        // number follows the length. With nd 520 and hemY 910 they sit at 560, 622, 684, 746, 808
        // and 870; the next, 932, is past the limit of 890.
        for (double y = nd + 40; y < s.t.hemY - 20; y += 62) p.torso.Fill(Circle(508, y, 6), "#fbfbff", 2.5);
        break;
    case Neck::Ruffle:
        for (int i = 0; i < 5; ++i) {
            // Each tier's points span y - 6 to y + 34, and tiers are 44 apart, which leaves 4
            // units between neighbours. With nd 510 the tiers start from 530, 574, 618, 662 and
            // 706, whatever the hem, so a short top needs checking against the last one.
            const double y = nd + 20 + i * 44;
            p.torso.Fill(Smooth({{500, y - 6}, {530, y + 4}, {522, y + 26}, {500, y + 34}, {478, y + 26}, {470, y + 4}}), Shade(s.c, 1.08, 0.7), 3);
        }
        break;
    case Neck::Polo: {
        const Pts collar = {{500, nd + 6}, {522, nd + 30}, {566, nd + 20}, {560, 492}, S(530, 480)};
        p.torso.Fill(Smooth(collar), Shade(s.c, 0.9), 3.5);
        p.torso.Fill(Smooth(Mirror(collar)), Shade(s.c, 0.9), 3.5);
        p.torso.Stroke(Poly({{500, nd + 10}, {500, nd + 90}}, false), Shade(s.c, 0.75), 2.5);
        // Both buttons have to stay within the opening drawn above, which ends at nd + 90: for nd
        // 500 they sit at 544 and 578 on a line from 510 to 590.
        for (double y : {nd + 44, nd + 78}) p.torso.Fill(Circle(506, y, 5), "#fbfbff", 2);
        break;
    }
    case Neck::Sailor: {
        // Shaped for a deep V: the tip and the point after it follow nd, while the rest is fixed
        // around the shoulder. At nd = 600 the tip lies at 606 and the next point at 560, still
        // well below the fixed corner at 484.
        const Pts collar = {S(500, nd + 6), {548, nd - 40}, S(544, 484), {610, 500}, {640, 530}, S(632, 570), {580, 590}};
        p.torso.Fill(Smooth(collar), s.ink, 3.5);
        p.torso.Fill(Smooth(Mirror(collar)), s.ink, 3.5);
        p.torso.Stroke(Smooth({{556, nd - 30}, {616, 526}, {622, 560}}, false), "#fbfbff", 3);
        p.torso.Stroke(Smooth(Mirror({{556, nd - 30}, {616, 526}, {622, 560}}), false), "#fbfbff", 3);
        break;
    }
    }
    // Stays empty for None and Straps, and that emptiness is what skips the sleeve drawing further
    // down.
    Pts sl;
    switch (s.sleeve) {
    case Sl::Short: sl = Sleeve(650, 6, 10, 4); break;
    case Sl::Puff: sl = Sleeve(632, 28, 10, 2); break;
    case Sl::Long: sl = Sleeve(926, 6, 12, 0); break;
    case Sl::Cap: sl = Sleeve(592, 14, 8, 6); break;
    case Sl::None:
    case Sl::Straps: p.hasSleeves = false; break;
    }
    if (s.sleeve == Sl::Straps) {
        // Straps start 4 below shoulderY so that their ends overlap the cloth, and run up to y =
        // 494. They belong to the torso layer and are not part of the silhouette. The left strap
        // is mirrored by hand: 428 is 1000 - 572.
        const double top = s.t.shoulderY + 4;
        p.torso.Stroke(Smooth({{572, top}, {566, 540}, {558, 494}}, false), Shade(s.c, 0.78), 6);
        p.torso.Stroke(Smooth({{428, top}, {434, 540}, {442, 494}}, false), Shade(s.c, 0.78), 6);
    }
    if (!sl.empty()) {
        SleevesBoth(p, sl, s.c);
        // Printing after the fill and before the cuffs keeps the cuffs plain.
        PrintOn(p.sleeves, Smooth(sl) + Smooth(Mirror(sl)), s.print, s.ink);
        if (s.sleeve == Sl::Long) Cuffs(p, 930, 12, Shade(s.c, 0.88), 20);
        if (s.sleeve == Sl::Puff) Cuffs(p, 634, 10, "#fbfbff", 14);
        // The inner elbow fold of a long sleeve.
        if (s.sleeve == Sl::Long) {
            // Starts 6 beyond the arm's inner edge, on the body side, and ends 4 inside the arm.
            const Pts fold = {{ArmInnerX(760) - 6, 750}, {ArmInnerX(780) + 4, 772}};
            p.sleeves.Stroke(Smooth(fold, false), Shade(s.c, 0.78), 2.5);
            p.sleeves.Stroke(Smooth(Mirror(fold), false), Shade(s.c, 0.78), 2.5);
        }
    }
    // SleevesBoth has already added the sleeves, so the torso is put in front of them rather than
    // assigned over them.
    p.outline = body + p.outline;
    Emit(a, s.name, p);
}

}  // namespace

// Many literals in these blocks repeat a Torso value set just above them, so changing a neck or
// hem means changing the strokes drawn along it too.
void DrawTops(Atelier& a) {
    // 1 tee: crew neck, short sleeves, a pocket.
    {
        const std::string c = "#ee7d72";
        TopParts p;
        p.back = Back(c);
        // Designated initializers must follow the order in which Torso declares its members:
        // neckDepth, neckHalf, vNeck, hemY, ease.
        Torso t{.neckDepth = 506, .neckHalf = 38, .hemY = 900, .ease = 10};
        const Pts sl = Sleeve(650, 6, 10, 4);
        p.torso.Fill(TorsoPath(t), c);
        // The ends are 500 minus and plus the neckHalf of 38, and the middle is neckDepth plus 8.
        p.torso.Stroke(Smooth({{462, 486}, {500, 514}, {538, 486}}, false), Shade(c, 0.8), 5);
        p.torso.Fill(Smooth({S(540, 600), S(586, 600), S(586, 650), {563, 660}, S(540, 650)}), Shade(c, 0.92), 3);
        Hem(p.torso, t, Shade(c, 0.75));
        SleevesBoth(p, sl, c);
        p.sleeves.Stroke(Smooth({{ArmOuterX(630) + 12, 630}, {ArmInnerX(634) - 8, 634}}, false), Shade(c, 0.75), 3);
        p.sleeves.Stroke(Smooth(Mirror({{ArmOuterX(630) + 12, 630}, {ArmInnerX(634) - 8, 634}}), false), Shade(c, 0.75), 3);
        p.outline = TorsoPath(t) + p.outline;
        Emit(a, "tee", p);
    }
    // 2 blouse: Peter Pan collar, buttons, puff sleeves.
    {
        const std::string c = "#8fb8e8";
        TopParts p;
        p.back = Back(c);
        Torso t{.neckDepth = 500, .neckHalf = 36, .hemY = 890, .ease = 12};
        p.torso.Fill(TorsoPath(t), c);
        const Pts collar = {{500, 500}, {530, 536}, {572, 530}, {580, 500}, S(536, 482)};
        p.torso.Fill(Smooth(collar), "#fbfbff", 3.5);
        p.torso.Fill(Smooth(Mirror(collar)), "#fbfbff", 3.5);
        // Fixed positions from 560 to 808: unlike the Buttons neckline in CutTop, these do not
        // follow the hem.
        for (int i = 0; i < 5; ++i) p.torso.Fill(Circle(500, 560 + i * 62, 6), "#fbfbff", 2.5);
        p.torso.Stroke(Poly({{500, 520}, {500, 896}}, false), Shade(c, 0.8), 2.5);
        Hem(p.torso, t, Shade(c, 0.75));
        const Pts sl = Sleeve(640, 26, 10, 2);
        SleevesBoth(p, sl, c);
        Cuffs(p, 642, 10, "#fbfbff", 14);
        p.outline = TorsoPath(t) + p.outline;
        Emit(a, "blouse", p);
    }
    // 3 sailor top: white with a coloured collar and bow.
    {
        const std::string c = "#f7f8fc", navy = "#3f63a8", bow = "#e0504f";
        TopParts p;
        // The back takes the collar's colour, not the white of the body, so the collar seems to
        // continue behind the neck.
        p.back = Back(navy);
        Torso t{.neckDepth = 600, .neckHalf = 44, .vNeck = true, .hemY = 890, .ease = 12};
        p.torso.Fill(TorsoPath(t), c);
        const Pts collar = {S(500, 606), {548, 520}, S(544, 484), {610, 500}, {646, 530}, S(640, 580), {580, 600}};
        p.torso.Fill(Smooth(collar), navy, 3.5);
        p.torso.Fill(Smooth(Mirror(collar)), navy, 3.5);
        p.torso.Stroke(Smooth({{558, 526}, {620, 530}, {628, 566}}, false), "#ffffff", 3);
        p.torso.Stroke(Smooth(Mirror({{558, 526}, {620, 530}, {628, 566}}), false), "#ffffff", 3);
        p.torso.Fill(Smooth({S(500, 604), {540, 580}, {552, 616}, S(500, 616), {448, 616}, {460, 580}}), bow, 3);
        p.torso.Fill(Smooth({S(494, 612), {480, 680}, S(470, 690), S(500, 660), S(530, 690), {520, 680}, S(506, 612)}), bow, 3);
        Hem(p.torso, t, "#c9cfe0");
        const Pts sl = Sleeve(650, 8, 10, 4);
        SleevesBoth(p, sl, c);
        Cuffs(p, 652, 10, navy, 14);
        p.outline = TorsoPath(t) + p.outline;
        Emit(a, "sailor", p);
    }
    // 4 crop tank: sleeveless, ends above the waist.
    {
        const std::string c = "#7fd1b0";
        TopParts p;
        p.hasSleeves = false;
        p.back = Back(c, 520);
        Torso t{.neckDepth = 560, .neckHalf = 56, .hemY = 700, .ease = 8};
        // Kept in a variable because the fill and the silhouette must use the same points.
        Pts r = TorsoRight(t);
        p.torso.Fill(Smooth(MirrorLoop(r)), c);
        p.torso.Stroke(Smooth({{444, 500}, {500, 566}, {556, 500}}, false), Shade(c, 0.8), 4);
        p.torso.Stroke(Smooth({{400, 684}, {500, 696}, {600, 684}}, false), Shade(c, 0.8), 3);
        p.torso.Fill(Smooth({{512, 620}, {520, 608}, {528, 620}, {520, 634}}), "#ffffff", 2);
        p.outline = Smooth(MirrorLoop(r));
        Emit(a, "tank", p);
    }
    // 5 chunky sweater: loose, long sleeves, ribbed hem and cuffs.
    {
        const std::string c = "#e8b04a";
        TopParts p;
        p.back = Back(c);
        Torso t{.neckDepth = 498, .neckHalf = 40, .hemY = 930, .ease = 18, .hemFlare = 4};
        p.torso.Fill(TorsoPath(t), c);
        // The 22 is the ease of 18 plus the hemFlare of 4, which lines the ribbed band up with the
        // torso's flared hem. Change them together.
        const double hx = TorsoX(930) + 22;
        p.torso.Fill(Smooth({S(1000 - hx, 896), S(hx, 896), S(hx + 2, 936), S(1000 - hx - 2, 936)}), Shade(c, 0.88), 3.5);
        // Ribs start 16 in from the left edge and stop before the right one. They run from 900 to
        // 932, inside the band's 896 to 936.
        for (double x = 1000 - hx + 16; x < hx; x += 16) p.torso.Stroke(Poly({{x, 900}, {x, 932}}, false), Shade(c, 0.75), 2);
        p.torso.Fill(Smooth({{456, 484}, {500, 508}, {544, 484}, {548, 494}, {500, 522}, {452, 494}}), Shade(c, 0.88), 3);
        for (int row = 0; row < 5; ++row) {
            for (double x : {450.0, 550.0}) {
                const double y = 560 + row * 64;
                p.torso.Stroke(Smooth({{x - 8, y}, {x, y + 14}, {x + 8, y}, {x, y + 28}, {x - 8, y + 14}}, false), Shade(c, 0.8), 2.5);
            }
        }
        const Pts sl = Sleeve(926, 16, 16, 2);
        SleevesBoth(p, sl, c);
        Cuffs(p, 930, 14, Shade(c, 0.88), 26);
        p.outline = TorsoPath(t) + p.outline;
        Emit(a, "sweater", p);
    }
    // 6 hoodie: hood behind the neck, kangaroo pocket, strings.
    {
        const std::string c = "#a993d6";
        TopParts p;
        // The hood replaces the usual back: it starts higher, at 430 instead of 468, and reaches
        // out to 660, so that it shows around the neck.
        p.back.Fill(Smooth(MirrorLoop({{500, 430}, {580, 440}, {650, 490}, {660, 560}, {600, 570}, {500, 560}})),
                    Shade(c, 0.8), 4);
        Torso t{.neckDepth = 506, .neckHalf = 42, .hemY = 910, .ease = 16};
        p.torso.Fill(TorsoPath(t), c);
        p.torso.Fill(Smooth({{440, 478}, {500, 516}, {560, 478}, {574, 498}, {500, 540}, {426, 498}}), Shade(c, 0.9), 3.5);
        p.torso.Fill(Smooth({S(430, 760), S(570, 760), S(600, 860), S(400, 860)}), Shade(c, 0.92), 3.5);
        p.torso.Stroke(Smooth({{484, 520}, {480, 580}, {484, 630}}, false), "#ffffff", 4);
        p.torso.Stroke(Smooth({{516, 520}, {520, 580}, {516, 630}}, false), "#ffffff", 4);
        // Two more than the ease of 16, so the band stands slightly proud of the torso; it also
        // ends at 916, covering the hem at 910.
        const double hx = TorsoX(910) + 18;
        p.torso.Fill(Smooth({S(1000 - hx, 884), S(hx, 884), S(hx, 916), S(1000 - hx, 916)}), Shade(c, 0.88), 3.5);
        const Pts sl = Sleeve(926, 10, 16, 0);
        SleevesBoth(p, sl, c);
        Cuffs(p, 930, 14, Shade(c, 0.88), 22);
        p.outline = TorsoPath(t) + p.outline;
        Emit(a, "hoodie", p);
    }
    // 7 off-shoulder: ruffled neckline across the chest, puffed upper sleeves.
    {
        const std::string c = "#f19ab3";
        TopParts p;
        p.hasBack = false;
        Torso t{.hemY = 880, .ease = 10, .shoulderY = 560};
        p.torso.Fill(TorsoPath(t), c);
        Pts ruffle;
        for (int i = 0; i <= 16; ++i) {
            // Seventeen points 16 apart, from 372 to 628. Even ones sit at 552 and odd ones at
            // 584, so both ends are at the top of the wave.
            const double x = 372 + 256.0 * i / 16;
            ruffle.push_back(Pt{x, (i % 2 == 0) ? 552.0 : 584.0});
        }
        // The wave runs left to right, so the lower edge has to be listed right to left; otherwise
        // the closed outline would cross itself.
        p.torso.Fill(Smooth(Join(ruffle, {{630, 610}, {500, 616}, {370, 610}})), Shade(c, 1.06, 0.8), 3.5);
        Hem(p.torso, t, Shade(c, 0.75));
        // Listed by hand because this sleeve begins on the upper arm, level with the shoulderY of
        // 560.
        const Pts sl = {{640, 560}, {686, 566}, {700, 610}, {684, 650}, {662, 652}, {646, 620}, {632, 590}};
        SleevesBoth(p, sl, Shade(c, 1.06, 0.8));
        p.outline = TorsoPath(t) + p.outline;
        Emit(a, "offshoulder", p);
    }
    // 8 cardigan: V neck, buttons, long sleeves.
    {
        const std::string c = "#5aaeb0";
        TopParts p;
        p.back = Back(c);
        Torso t{.neckDepth = 640, .neckHalf = 46, .vNeck = true, .hemY = 920, .ease = 14};
        p.torso.Fill(TorsoPath(t), c);
        p.torso.Fill(Smooth({S(500, 640), S(546, 484), S(558, 488), S(512, 660), S(512, 926), S(500, 928)}), Shade(c, 0.88), 3);
        // Repeats the right-hand list; edit both together.
        p.torso.Fill(Smooth(Mirror({S(500, 640), S(546, 484), S(558, 488), S(512, 660), S(512, 926), S(500, 928)})), Shade(c, 0.88), 3);
        for (int i = 0; i < 4; ++i) p.torso.Fill(Circle(518, 690 + i * 58, 7), "#f6f1e6", 2.5);
        p.torso.Fill(Smooth({S(548, 800), S(596, 800), S(598, 850), S(548, 850)}), Shade(c, 0.9), 3);
        p.torso.Fill(Smooth(Mirror({S(548, 800), S(596, 800), S(598, 850), S(548, 850)})), Shade(c, 0.9), 3);
        const Pts sl = Sleeve(926, 8, 14, 0);
        SleevesBoth(p, sl, c);
        Cuffs(p, 930, 12, Shade(c, 0.88), 20);
        p.outline = TorsoPath(t) + p.outline;
        Emit(a, "cardigan", p);
    }
    // 9 peplum blouse: fitted to the waist, then a flared frill.
    {
        const std::string c = "#d9534f";
        TopParts p;
        p.back = Back(c);
        Torso t{.neckDepth = 520, .neckHalf = 44, .hemY = 780, .ease = 8};
        p.torso.Fill(TorsoPath(t), c);
        Pts pep = {{500, 770}, {590, 766}, {650, 840}, {668, 880}};
        // The frill's lower edge walks back to the axis in steps of 21, alternating between 880
        // and 868. At i = 8 it reaches x = 500, where MirrorLoop needs the half to end.
        for (int i = 0; i <= 8; ++i) pep.push_back(Pt{668 - 168.0 * i / 8, (i % 2 == 0) ? 880.0 : 868.0});
        p.torso.Fill(Smooth(MirrorLoop(pep)), c);
        p.torso.Stroke(Smooth({{560, 790}, {600, 860}}, false), Shade(c, 0.78), 3);
        p.torso.Stroke(Smooth({{440, 790}, {400, 860}}, false), Shade(c, 0.78), 3);
        p.torso.Stroke(Smooth({{500, 790}, {500, 870}}, false), Shade(c, 0.78), 3);
        // Drawn after the frill to hide the join: the frill starts around 770 and the torso ends
        // at 780, both within the band's 762 to 784.
        p.torso.Fill(Smooth({S(420, 762), S(580, 762), S(584, 784), S(416, 784)}), Shade(c, 0.7), 3);
        const Pts sl = Sleeve(610, 18, 8, 8);
        SleevesBoth(p, sl, c);
        // The frill counts as part of the silhouette, since it hangs to 880 while the torso path
        // stops at 780.
        p.outline = TorsoPath(t) + Smooth(MirrorLoop(pep)) + p.outline;
        Emit(a, "peplum", p);
    }
    // 10 turtleneck: fitted, long sleeves.
    {
        const std::string c = "#5b6fb5";
        TopParts p;
        p.back = Back(c, 430);
        Torso t{.neckDepth = 470, .neckHalf = 34, .hemY = 890, .ease = 8};
        p.torso.Fill(TorsoPath(t), c);
        // The collar's lower corners, 466 and 534, match the neckHalf of 34, and its bottom at 500
        // covers the torso's own neckline at 470.
        p.torso.Fill(Smooth({S(470, 420), S(530, 420), {536, 470}, S(534, 492), {500, 500}, S(466, 492), {464, 470}}), c);
        for (double y : {440.0, 460.0}) p.torso.Stroke(Smooth({{470, y}, {500, y + 4}, {530, y}}, false), Shade(c, 0.78), 2.5);
        p.torso.Stroke(Smooth({{452, 600}, {470, 640}}, false), Shade(c, 0.82), 2.5);
        p.torso.Stroke(Smooth({{548, 600}, {530, 640}}, false), Shade(c, 0.82), 2.5);
        Hem(p.torso, t, Shade(c, 0.75));
        const Pts sl = Sleeve(926, 4, 8, 0);
        SleevesBoth(p, sl, c);
        p.outline = TorsoPath(t) + p.outline;
        Emit(a, "turtleneck", p);
    }
    // Fields follow TopCut's order, and a row may stop early to take the defaults, as polo does.
    // The middy spells out Print::None just to reach ink, which colours its collar.
    const TopCut cuts[] = {
        {"breton", "#f4f1ea", {.neckDepth = 500, .neckHalf = 40, .hemY = 900, .ease = 10}, Sl::Long, Neck::Plain, Print::Stripes, "#3f5ea8"},
        {"gingham", "#f2a7b8", {.neckDepth = 500, .neckHalf = 36, .hemY = 880, .ease = 12}, Sl::Puff, Neck::Collar, Print::Checks, "#d8466a"},
        {"heartknit", "#e9a0b4", {.neckDepth = 498, .neckHalf = 40, .hemY = 920, .ease = 18, .hemFlare = 4}, Sl::Long, Neck::Plain, Print::Hearts, "#fbfbff"},
        {"camisole", "#f6c7d3", {.hemY = 860, .ease = 8, .shoulderY = 580}, Sl::Straps, Neck::Ruffle},
        {"polo", "#6fb3d9", {.neckDepth = 500, .neckHalf = 38, .hemY = 890, .ease = 10}, Sl::Short, Neck::Polo},
        {"starcrop", "#b89be0", {.neckDepth = 506, .neckHalf = 40, .hemY = 720, .ease = 10}, Sl::Short, Neck::Plain, Print::Stars, "#fff4c2"},
        {"bowblouse", "#fbe9d6", {.neckDepth = 494, .neckHalf = 34, .hemY = 880, .ease = 12}, Sl::Long, Neck::Bow},
        {"flannel", "#c6544f", {.neckDepth = 520, .neckHalf = 40, .hemY = 910, .ease = 14}, Sl::Long, Neck::Buttons, Print::Checks, "#3a2f4a"},
        {"dotruffle", "#8fd0c0", {.neckDepth = 510, .neckHalf = 42, .hemY = 880, .ease = 10}, Sl::Cap, Neck::Ruffle, Print::Dots, "#fbfbff"},
        {"middy", "#fbfbff", {.neckDepth = 600, .neckHalf = 44, .vNeck = true, .hemY = 900, .ease = 12}, Sl::Long, Neck::Sailor, Print::None, "#d8566a"},
        {"argyle", "#9fc79a", {.neckDepth = 620, .neckHalf = 44, .vNeck = true, .hemY = 910, .ease = 14}, Sl::None, Neck::Plain, Print::Argyle, "#5c8a58"},
        {"floral", "#f7d98c", {.neckDepth = 530, .neckHalf = 50, .hemY = 870, .ease = 10}, Sl::Puff, Neck::Plain, Print::Flowers, "#fbfbff"},
    };
    for (const TopCut& s : cuts) CutTop(a, s);
}

}  // namespace art
