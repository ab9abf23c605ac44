/*
 * Draws the dresses as SVG pieces with a mask for each: DrawDresses builds eight by hand and sends
 * a table of further cuts through CutDress. In both cases DressRight gives the right half of
 * bodice and skirt, MirrorLoop turns it into the whole outline, and folds, prints, belts and
 * sleeves are painted over it, so the order of calls is the stacking order. A DressParts holds the
 * canvases and the growing outline of one dress until Emit hands them to the Atelier. Sleeves
 * append themselves to that outline, so the body path has to be joined on after them.
 */
#include "tools/artgen/Garment.hpp"

#include <cmath>

namespace art {

namespace {

using namespace doll;
using namespace garment;

// Right half of a dress: a bodice cut like a top down to the waist, then a skirt.
Pts DressRight(const Torso& bodice, double hemY, double hemHalf, double dip, double hipEase = 12) {
    // Works on a copy whose hem is moved to the waist, so the hemY in the caller's bodice has no
    // effect; the strapless cuts simply pass 0.
    Torso t = bodice;
    t.hemY = kWaistY;
    Pts r = TorsoRight(t);
    // Drops the last three points of the torso outline and carries on with the waist and skirt
    // points instead. TorsoRight must therefore return at least three points, with its hem at the
    // end.
    r.resize(r.size() - 3);
    r.push_back(Pt{TorsoX(kWaistY) + t.ease, kWaistY});
    // A hem close to the hip gets no hip point, because the outline would have to bulge out and
    // turn back within a few units. The limit is 884 + 40 = 924: the pinafore's blouse ends at 800
    // and skips it, a 1120 skirt keeps it.
    if (hemY > kHipY + 40) r.push_back(Pt{TorsoX(kHipY) + hipEase, kHipY});
    // The hem runs from the side to the centre line and sinks by dip on the way: with dip 10 it
    // goes from hemY through hemY + 7 to hemY + 10. The mermaid gown inserts points in front of
    // these last three, so their number and order matter.
    r.push_back(Pt{500 + hemHalf, hemY, true});
    r.push_back(Pt{500 + hemHalf * 0.5, hemY + dip * 0.7});
    r.push_back(Pt{500, hemY + dip});
    return r;
}

// The outline collects the paths that make up the mask, which is separate from what is painted:
// straps and sashes are drawn on the front without being added to it.
struct DressParts {
    Svg back = Canvas();
    Svg front = Canvas();
    std::string outline;
    bool hasBack = true;
};

// Call this last, once the outline is complete, since the mask is made from it here. Layer 0 is
// the back and layer 1 the front, filed under the same name; without a back, just layer 1 is
// filed.
void Emit(Atelier& a, const char* name, DressParts& p) {
    if (p.hasBack) a.Piece("Dress", name, 0, p.back);
    a.Piece("Dress", name, 1, p.front);
    // The dress hides the underwear wherever it covers the body.
    a.Mask("Dress", name, MaskOf(p.outline));
}

// The back panel starts 10 above the waist, tucked behind the bodice, and its hem is passed 8
// lower and 4 narrower than the caller's values. For the sundress, 1180 and 236 become 1188 and
// 232.
void BackSkirt(DressParts& p, const std::string& c, double hemY, double hemHalf) {
    p.back.Fill(Smooth(MirrorLoop(SkirtRight(kWaistY - 10, hemY + 8, hemHalf - 4, 4))), Shade(c, 0.72), 4);
}

// Takes the right sleeve and mirrors it for the left. Both are painted over whatever is already on
// the front and appended to the outline, so a later plain assignment of the body path would lose
// them from the mask.
void SleevePair(DressParts& p, const Pts& sleeve, const std::string& c) {
    p.front.Fill(Smooth(sleeve), c);
    p.front.Fill(Smooth(Mirror(sleeve)), c);
    p.outline += Smooth(sleeve) + Smooth(Mirror(sleeve));
}

// The band stands 12 to 13 outside the torso, which covers the bodice edge on the belted dresses,
// whose ease is at most 10. By default it runs from y 764 to 788, across the waist at 772.
// Left-hand points are 1000 - x, the mirror about x = 500.
void Sash(Svg& svg, const std::string& c, double y = kWaistY - 8) {
    svg.Fill(Smooth({S(1000 - TorsoX(y) - 12, y), S(TorsoX(y) + 12, y), S(TorsoX(y + 24) + 13, y + 24), S(1000 - TorsoX(y + 24) - 13, y + 24)}), c, 3.5);
}

// Short, Puff, Long and Flutter go through SleevePair and so count towards the mask; None and
// Straps leave the outline as the body alone.
enum class DSl { None, Straps, Short, Puff, Long, Flutter };

// The table in DrawDresses fills this by position, so moving or inserting a field shifts the
// meaning of the entries. Trailing fields left out of an entry take the defaults here.
struct DressCut {
    const char* name;
    std::string c;
    Torso bodice;
    double hemY, hemHalf;
    DSl sleeve;
    Print print = Print::None;
    std::string ink = "#fbfbff";
    bool sash = false;
    bool collar = false;
    int tiers = 0;
};

// The later dresses share one cut, told apart by neckline, sleeve, length, tiers and print.
void CutDress(Atelier& a, const DressCut& s) {
    DressParts p;
    BackSkirt(p, s.c, s.hemY, s.hemHalf);
    // Wide skirts get more room at the hip so that the flare begins higher: a hem half-width of
    // 256 gives a hip ease of 30, one of 230 gives 12.
    const Pts r = DressRight(s.bodice, s.hemY, s.hemHalf, 12, s.hemHalf > 240 ? 30 : 12);
    const std::string body = Smooth(MirrorLoop(r));
    p.front.Fill(body, s.c);
    // The print goes on before tiers, folds, collar and sash, so those stay unbroken on top of it.
    PrintOn(p.front, body, s.print, s.ink);
    for (int t = 1; t <= s.tiers; ++t) {
        // Splits waist to hem into tiers + 1 equal parts and draws a frill at the inner
        // boundaries. With hemY 1200 and 3 tiers the step is 428 / 4 = 107, giving y 879, 986 and
        // 1093; no line falls on the hem itself.
        const double y = kWaistY + (s.hemY - kWaistY) * t / (s.tiers + 1.0);
        // Half-width of the skirt at y, plus 10 so the frill overhangs the sides. Down to the hip
        // it follows the torso; below, it moves linearly towards hemHalf, so y 986 under a 1200
        // hem is 102 / 316, about a third of the way. The hem must lie below the hip, or the
        // division breaks down.
        const double hw = TorsoX(std::min(y, kHipY)) - 500 + (s.hemHalf - (TorsoX(kHipY) - 500)) * std::clamp((y - kHipY) / (s.hemY - kHipY), 0.0, 1.0) + 10;
        Pts fr;
        // Seventeen points from right to left, the even ones 10 lower, so the wavy line begins and
        // ends on a low point.
        for (int i = 0; i <= 16; ++i) fr.push_back(Pt{500 + hw - 2 * hw * i / 16.0, y + ((i % 2) ? 0 : 10)});
        p.front.Stroke(Smooth(fr, false), Shade(s.c, 0.76), 3);
    }
    // Folds falling from the waist.
    for (double f : {0.4, -0.4})
        p.front.Stroke(Smooth({{500 + f * 80, kWaistY + 50}, {500 + f * s.hemHalf * 0.9, (kWaistY + s.hemY) / 2 + 40},
                               {500 + f * s.hemHalf * 1.1, s.hemY - 8}}, false),
                       Shade(s.c, 0.8), 3);
    if (s.collar) {
        const double nd = s.bodice.neckDepth;
        // The first three points hang from the bodice's neck depth while the last two stay fixed
        // at the neck, so a deeper neckline stretches the collar downwards.
        const Pts collar = {{500, nd}, {530, nd + 34}, {570, nd + 28}, {578, 500}, S(536, 482)};
        p.front.Fill(Smooth(collar), "#fbfbff", 3.5);
        p.front.Fill(Smooth(Mirror(collar)), "#fbfbff", 3.5);
    }
    if (s.sash) Sash(p.front, Shade(s.c, 0.82));
    switch (s.sleeve) {
    case DSl::None: break;
    case DSl::Straps:
        // The straps start 6 below the bodice's top edge so that their ends overlap the cloth, and
        // they are mirrored by hand: 574 becomes 426.
        p.front.Stroke(Smooth({{574, s.bodice.shoulderY + 6}, {566, 540}, {558, 494}}, false), Shade(s.c, 0.78), 6);
        p.front.Stroke(Smooth({{426, s.bodice.shoulderY + 6}, {434, 540}, {442, 494}}, false), Shade(s.c, 0.78), 6);
        break;
    case DSl::Short: SleevePair(p, Sleeve(650, 8, 10, 4), s.c); break;
    case DSl::Puff: SleevePair(p, Sleeve(626, 30, 8, 4), Shade(s.c, 1.05, 0.8)); break;
    case DSl::Long: SleevePair(p, Sleeve(926, 8, 12, 0), s.c); break;
    case DSl::Flutter: SleevePair(p, {{600, 500}, {650, 520}, {700, 580}, {710, 640}, {660, 650}, {626, 610}, {606, 560}}, Shade(s.c, 1.06, 0.8)); break;
    }
    p.outline = body + p.outline;
    Emit(a, s.name, p);
}

}  // namespace

void DrawDresses(Atelier& a) {
    // 1 sundress: thin straps, flared to the knee, polka dots.
    {
        const std::string c = "#f3c94f";
        DressParts p;
        BackSkirt(p, c, 1180, 236);
        const Pts r = DressRight(Torso{.hemY = 0, .ease = 6, .shoulderY = 590}, 1180, 240, 14);
        const std::string body = Smooth(MirrorLoop(r));
        p.front.Fill(body, c);
        p.front.Stroke(Smooth({{574, 596}, {566, 540}, {558, 494}}, false), Shade(c, 0.78), 6);
        p.front.Stroke(Smooth({{426, 596}, {434, 540}, {442, 494}}, false), Shade(c, 0.78), 6);
        // The dots form a plain rectangle of rows, with odd rows shifted by half the 60 spacing,
        // and the clip path trims them to the dress. The group is closed before the sash, which
        // reaches beyond the body and would be trimmed too.
        p.front.Def("<clipPath id=\"sun\"><path d=\"" + body + "\"/></clipPath>");
        p.front.Open("clip-path=\"url(#sun)\"");
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 8; ++col)
                p.front.Fill(Circle(300 + col * 60 + (row % 2) * 30, 620 + row * 64, 8), "#ffffff", 0, 0.95);
        p.front.Close();
        Sash(p.front, Shade(c, 0.85));
        p.outline = body;
        Emit(a, "sundress", p);
    }
    // 2 ball gown: puff sleeves, a floor-length skirt, sparkles.
    {
        const std::string c = "#8fb5f0";
        DressParts p;
        BackSkirt(p, c, 1660, 330);
        const Pts r = DressRight(Torso{.neckDepth = 560, .neckHalf = 70, .ease = 8}, 1660, 336, 18, 30);
        const std::string body = Smooth(MirrorLoop(r));
        p.front.Fill(body, c);
        for (double x : {400.0, 450.0, 500.0, 550.0, 600.0})
            p.front.Stroke(Smooth({{500 + (x - 500) * 0.3, 800}, {x, 1200}, {500 + (x - 500) * 1.6, 1650}}, false), Shade(c, 0.84), 3);
        // Scatters the sparkles by arithmetic instead of random numbers, so every run gives the
        // same picture. Steps of 137 modulo 700 never repeat a height within 22 sparkles (900,
        // 1037, 1174 and so on), and the sideways spread grows with y to follow the flare.
        for (int i = 0; i < 22; ++i) {
            const double y = 900 + (i * 137) % 700, spread = 80 + (y - 900) * 0.33;
            const double x = 500 + std::sin(i * 2.3) * spread;
            p.front.Fill(Poly({{x, y - 9}, {x + 3, y - 3}, {x + 9, y}, {x + 3, y + 3}, {x, y + 9}, {x - 3, y + 3}, {x - 9, y}, {x - 3, y - 3}}),
                         "#ffffff", 0, 0.9);
        }
        Sash(p.front, Shade(c, 1.08, 0.6));
        SleevePair(p, Sleeve(620, 34, 8, 4), Shade(c, 1.05, 0.8));
        p.outline = body + p.outline;
        Emit(a, "gown", p);
    }
    // 3 shirt dress: collar, buttons, short sleeves, a tie belt.
    {
        const std::string c = "#7cc0a8";
        DressParts p;
        p.hasBack = false;
        const Pts r = DressRight(Torso{.neckDepth = 520, .neckHalf = 38, .ease = 10}, 1120, 176, 10);
        const std::string body = Smooth(MirrorLoop(r));
        p.front.Fill(body, c);
        const Pts collar = {{500, 516}, {538, 548}, {576, 530}, {574, 494}, S(538, 482)};
        p.front.Fill(Smooth(collar), Shade(c, 1.08, 0.7), 3.5);
        p.front.Fill(Smooth(Mirror(collar)), Shade(c, 1.08, 0.7), 3.5);
        // The buttons sit at y 570, 636, 702, 768 and on to 1032. The belt is painted afterwards
        // and passes over the one at 768.
        for (int i = 0; i < 8; ++i) p.front.Fill(Circle(500, 570 + i * 66, 6), "#fbfbf6", 2.5);
        Sash(p.front, Shade(c, 0.82));
        SleevePair(p, Sleeve(650, 8, 10, 4), c);
        p.outline = body + p.outline;
        Emit(a, "shirtdress", p);
    }
    // 4 party dress: sleeveless, a puffed tulle skirt above the knee.
    {
        const std::string c = "#f08fb0";
        DressParts p;
        BackSkirt(p, c, 1070, 250);
        const Pts r = DressRight(Torso{.neckDepth = 540, .neckHalf = 60, .ease = 6}, 1070, 252, 8, 30);
        const std::string body = Smooth(MirrorLoop(r));
        p.front.Fill(body, c);
        // The longer layer comes first and the shorter one on top: half-width 252 at y 1070, then
        // 222 at 1020. Their 0.8 opacity lets the lower layer show through.
        for (int layer = 0; layer < 2; ++layer) {
            Pts tr = {{500, kWaistY}, {TorsoX(kWaistY) + 8, kWaistY, true}};
            const double hw = 252 - layer * 30, y = 1070 - layer * 50;
            tr.push_back(Pt{500 + hw, y - 30});
            for (int i = 0; i <= 8; ++i) tr.push_back(Pt{500 + hw - hw * i / 8.0, y + ((i % 2) ? -8.0 : 8.0)});
            p.front.Fill(Smooth(MirrorLoop(tr)), Shade(c, 1.06, 0.8), 3, 0.8);
        }
        p.front.Fill(Smooth({S(500, kWaistY - 10), {470, kWaistY - 40}, {452, kWaistY - 6}, {470, kWaistY + 20}, S(500, kWaistY + 4),
                             {530, kWaistY + 20}, {548, kWaistY - 6}, {530, kWaistY - 40}}),
                     "#ffffff", 3);
        p.outline = body;
        Emit(a, "party", p);
    }
    // 5 sweater dress: knit, long sleeves, fitted to above the knee.
    {
        const std::string c = "#c77d5a";
        DressParts p;
        p.hasBack = false;
        const Pts r = DressRight(Torso{.neckDepth = 480, .neckHalf = 34, .ease = 12}, 1090, 140, 6, 14);
        const std::string body = Smooth(MirrorLoop(r));
        p.front.Fill(body, c);
        p.front.Fill(Smooth({S(468, 430), S(532, 430), {538, 476}, S(536, 496), {500, 504}, S(464, 496), {462, 476}}), c);
        // The ribs fan out slightly towards the hem: the one at 440 passes 434 and ends at 422,
        // while the middle one stays straight at 500.
        for (double x = 440; x <= 560; x += 30) p.front.Stroke(Smooth({{x, 520}, {x + (x - 500) * 0.1, 800}, {x + (x - 500) * 0.3, 1080}}, false), Shade(c, 0.82), 2.5);
        p.front.Fill(Smooth({S(1000 - TorsoX(1060) - 20, 1064), S(TorsoX(1060) + 20, 1064), S(640, 1092), S(360, 1092)}), Shade(c, 0.88), 3);
        SleevePair(p, Sleeve(926, 10, 14, 0), c);
        p.outline = body + p.outline;
        Emit(a, "sweaterdress", p);
    }
    // 6 boho maxi: flutter sleeves, tiers to the ankle, a border print.
    {
        const std::string c = "#e07a5f";
        DressParts p;
        BackSkirt(p, c, 1560, 260);
        const Pts r = DressRight(Torso{.neckDepth = 600, .neckHalf = 48, .vNeck = true, .ease = 8}, 1560, 262, 14);
        const std::string body = Smooth(MirrorLoop(r));
        p.front.Fill(body, c);
        for (double y : {1040.0, 1300.0}) {
            const double hw = 150 + (y - 900) * 0.17;
            p.front.Stroke(Smooth({{500 - hw, y}, {500, y + 10}, {500 + hw, y}}, false), Shade(c, 0.78), 3);
        }
        for (int i = 0; i < 14; ++i) {
            const double x = 260 + i * 36;
            p.front.Fill(Poly({{x, 1520}, {x + 14, 1500}, {x + 28, 1520}, {x + 14, 1540}}), "#f6d38a", 0);
        }
        p.front.Def("<clipPath id=\"boho\"><path d=\"" + body + "\"/></clipPath>");
        SleevePair(p, {{600, 500}, {650, 520}, {700, 580}, {710, 640}, {660, 650}, {626, 610}, {606, 560}}, Shade(c, 1.06, 0.8));
        p.outline = body + p.outline;
        Emit(a, "boho", p);
    }
    // 7 pinafore over a white blouse.
    {
        const std::string c = "#d35d6e";
        DressParts p;
        BackSkirt(p, c, 1110, 200);
        // The blouse ends at 800, just under the waist, as the pinafore painted over it covers the
        // rest. The pinafore's ease of 12 against the blouse's 10 keeps the blouse from showing at
        // the sides.
        const Pts blouse = DressRight(Torso{.neckDepth = 500, .neckHalf = 36, .ease = 10}, 800, 110, 2);
        p.front.Fill(Smooth(MirrorLoop(blouse)), "#fbfbff");
        const Pts collar = {{500, 500}, {530, 534}, {570, 528}, {578, 500}, S(536, 482)};
        p.front.Fill(Smooth(collar), "#ffffff", 3.5);
        p.front.Fill(Smooth(Mirror(collar)), "#ffffff", 3.5);
        SleevePair(p, Sleeve(640, 24, 10, 2), "#fbfbff");
        const Pts pin = DressRight(Torso{.hemY = 0, .ease = 12, .shoulderY = 600}, 1110, 206, 12);
        const std::string pinPath = Smooth(MirrorLoop(pin));
        p.front.Fill(pinPath, c);
        p.front.Stroke(Smooth({{574, 606}, {566, 550}, {560, 500}}, false), c, 14);
        p.front.Stroke(Smooth({{426, 606}, {434, 550}, {440, 500}}, false), c, 14);
        p.front.Fill(Smooth({S(470, 860), S(530, 860), S(534, 920), S(466, 920)}), Shade(c, 0.9), 3);
        p.front.Fill(Smooth({{500, 870}, {510, 880}, {500, 892}, {490, 880}}), "#ffffff", 0);
        p.outline = Smooth(MirrorLoop(blouse)) + pinPath + p.outline;
        Emit(a, "pinafore", p);
    }
    // 8 mermaid gown: strapless, fitted to the knee, flaring to the floor.
    {
        const std::string c = "#6a4fc2";
        DressParts p;
        Pts r = DressRight(Torso{.hemY = 0, .ease = 6, .shoulderY = 580}, 1670, 250, 10, 8);
        // Both inserts go in front of the three hem points, the second landing after the first, so
        // the outline still runs downwards through 1200 and 1360. The end iterator is fetched
        // again because an insert invalidates it.
        r.insert(r.end() - 3, Pt{LegOuterX(1200) + 8, 1200});
        r.insert(r.end() - 3, Pt{LegOuterX(1330) + 30, 1360});
        const std::string body = Smooth(MirrorLoop(r));
        // Drawn by hand because the back shows only below the knee, where the skirt flares;
        // BackSkirt would start at the waist.
        p.back.Fill(Smooth(MirrorLoop({{500, 1300}, {640, 1380}, {760, 1660}, {620, 1690}, {500, 1686}})), Shade(c, 0.7), 4);
        p.front.Fill(body, c);
        for (double x : {450.0, 500.0, 550.0})
            p.front.Stroke(Smooth({{x, 1250}, {500 + (x - 500) * 2.5, 1500}, {500 + (x - 500) * 4.2, 1670}}, false), Shade(c, 0.8), 3);
        for (int i = 0; i < 18; ++i) p.front.Fill(Circle(500 + std::sin(i * 1.9) * 70, 640 + i * 36, 3), "#e8dcff", 0, 0.9);
        p.front.Fill(Smooth({{440, 590}, {500, 578}, {560, 590}, {560, 606}, {500, 596}, {440, 606}}), Shade(c, 1.15, 0.7), 2.5);
        p.outline = body;
        Emit(a, "mermaid", p);
    }
    // The names become part of the collected pieces' identity, so they must differ from each other
    // and from the eight above.
    const DressCut cuts[] = {
        {"picnic", "#e86a7a", {.hemY = 0, .ease = 6, .shoulderY = 590}, 1150, 230, DSl::Straps, Print::Checks, "#fbfbff", true},
        {"sailordress", "#4f6fb0", {.neckDepth = 520, .neckHalf = 40, .ease = 10}, 1120, 200, DSl::Short, Print::None, "#fbfbff", false, true},
        {"heartparty", "#f59ab8", {.neckDepth = 540, .neckHalf = 60, .ease = 6}, 1080, 256, DSl::Puff, Print::Hearts, "#fbfbff", true},
        {"dotmidi", "#5fb8a8", {.neckDepth = 520, .neckHalf = 44, .ease = 8}, 1300, 230, DSl::Short, Print::Dots, "#fbfbff", true, true},
        {"prairie", "#f2c27a", {.neckDepth = 560, .neckHalf = 56, .ease = 8}, 1560, 270, DSl::Flutter, Print::Flowers, "#fbfbff", false, false, 2},
        {"stripeshift", "#f4efe6", {.neckDepth = 500, .neckHalf = 40, .ease = 14}, 1100, 150, DSl::Long, Print::Stripes, "#e0607a"},
        {"starnight", "#3f4f9a", {.hemY = 0, .ease = 6, .shoulderY = 580}, 1640, 320, DSl::None, Print::Stars, "#fff1b8", true},
        {"frilltiers", "#b79be6", {.neckDepth = 540, .neckHalf = 50, .ease = 8}, 1200, 250, DSl::Puff, Print::None, "#fbfbff", true, false, 3},
    };
    for (const DressCut& s : cuts) CutDress(a, s);
}

}  // namespace art
