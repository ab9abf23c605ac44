/*
 * Draws the doll's footwear and socks and files them with the Atelier. Every shoe is two drawings,
 * a body on layer 0 and details on layer 1, and the three boots also file a mask that cuts the
 * pants away below the shaft; socks are a single layer. Shapes are written for the right foot and
 * mirrored by Pair. Shafts and socks follow the leg through LegOuterX and LegInnerX plus a small
 * ease, so they change with the doll's legs, while the points around the foot are fixed numbers.
 */
#include "tools/artgen/Garment.hpp"

#include <cmath>
#include <functional>

namespace art {

namespace {

using namespace doll;
using namespace garment;

// The right shoe around the right foot; `top` is where the shoe (or boot shaft) starts.
Pts ShoeRight(double top, double ease) {
    // The outline goes down the outer side, round the foot and up the inner side. `ease` is the
    // gap between leg and boot; a low shoe applies only a fraction of it, on the outer side.
    Pts r;
    // A top above 1560 means a boot, whose shaft is sampled from the leg. Anything lower is a shoe
    // that starts at the foot with one fixed point on each side.
    if (top < 1560) {
        // Samples the leg every 80 units. For a top of 1470 the outer side gets 1470 and 1550, and
        // the inner side 1560 and 1480.
        for (double y = top; y < 1580; y += 80) r.push_back(Pt{LegOuterX(y) + ease, y});
    } else {
        r.push_back(Pt{570 + ease * 0.2, top});
    }
    r.push_back(Pt{578 + ease * 0.6, 1626});
    r.push_back(Pt{590, 1668});
    r.push_back(Pt{586, 1700});
    r.push_back(Pt{556, 1712});
    r.push_back(Pt{526, 1706});
    r.push_back(Pt{518, 1660});
    if (top < 1560) {
        for (double y = 1560; y > top; y -= 80) r.push_back(Pt{LegInnerX(y) - ease, y});
        // The steps up from 1560 rarely land on `top`, so the last point is set there explicitly;
        // otherwise the two sides would end at different heights.
        r.push_back(Pt{LegInnerX(top) - ease, top, true});
    } else {
        r.push_back(Pt{522, top, true});
    }
    // With both ends of the outline sharp, the opening keeps its corners.
    r.front().sharp = true;
    return r;
}

// A thin band along the bottom edge of ShoeRight, drawn after it so that it covers the lower rim.
Pts SoleRight() { return {{586, 1690}, {590, 1704}, {558, 1718}, {524, 1712}, {518, 1696}, {552, 1702}}; }

// Draws the right foot, then the same thing under a transform that maps x to 1000 - x. Details on
// the outer side, such as buckles, therefore land on the outer side of both feet.
template <typename F>
void Pair(Svg& svg, F draw) {
    draw(svg);
    svg.Open("transform=\"translate(1000,0) scale(-1,1)\"");
    draw(svg);
    svg.Close();
}

// Boots: below the shaft's top the pants are tucked into the boot.
Svg BootMask(double top) { return MaskWithHole(Poly({{0, top}, {1000, top}, {1000, 1800}, {0, 1800}})); }

void Shoes(Atelier& a) {
    // 1 sneakers: white with coloured accents, laces on the front layer.
    {
        const std::string c = "#5aa9e6";
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            s.Fill(Smooth(ShoeRight(1590, 6)), "#fbfbfd");
            s.Fill(Smooth(SoleRight()), c, 3);
            s.Stroke(Smooth({{578, 1640}, {560, 1660}, {540, 1650}}, false), c, 5);
        });
        Pair(front, [&](Svg& s) {
            s.Fill(Smooth({{524, 1660}, {556, 1650}, {584, 1664}, {586, 1690}, {556, 1700}, {526, 1694}}), "#fbfbfd", 3.5);
            // The 14.0 makes the sum a double; an int variable inside the braces would be a
            // narrowing error.
            for (int i = 0; i < 3; ++i) s.Stroke(Poly({{538, 1612 + i * 14.0}, {560, 1608 + i * 14.0}}, false), c, 3.5);
        });
        a.Piece("Shoes", "sneakers", 0, shoe);
        a.Piece("Shoes", "sneakers", 1, front);
    }
    // 2 Mary Janes: patent leather, a strap with a button.
    {
        const std::string c = "#d9534f";
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            s.Fill(Smooth(ShoeRight(1636, 4)), c);
            s.Fill(Ellipse(566, 1676, 10, 5), "#ffffff", 0, 0.6);
        });
        Pair(front, [&](Svg& s) {
            // The shoe opens at 1636, so this strap, between 1606 and 1632, crosses the instep
            // above it. The button sits near its outer end.
            s.Fill(Smooth({S(522, 1618), S(584, 1606), S(586, 1620), S(524, 1632)}), c, 3);
            s.Fill(Circle(574, 1614, 5), "#f6d38a", 2);
        });
        a.Piece("Shoes", "maryjanes", 0, shoe);
        a.Piece("Shoes", "maryjanes", 1, front);
    }
    // 3 ballet flats with a bow.
    {
        const std::string c = "#f2a7b9";
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) { s.Fill(Smooth(ShoeRight(1650, 2)), c); });
        Pair(front, [&](Svg& s) {
            // The two loops of the bow are triangles whose inner tips meet under the knot at (555,
            // 1660).
            s.Fill(Smooth({{554, 1660}, {536, 1648}, {534, 1672}}), Shade(c, 0.85), 2.5);
            s.Fill(Smooth({{556, 1660}, {574, 1648}, {576, 1672}}), Shade(c, 0.85), 2.5);
            s.Fill(Circle(555, 1660, 5), Shade(c, 0.8), 2);
        });
        a.Piece("Shoes", "flats", 0, shoe);
        a.Piece("Shoes", "flats", 1, front);
    }
    // 4 ankle boots: the cuff on the front layer hides where the pants are cut.
    {
        const std::string c = "#8b5a3c";
        // Shaft, cuff and mask are all derived from this height, so the boot can be moved by
        // changing it alone.
        const double top = 1470;
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            s.Fill(Smooth(ShoeRight(top, 10)), c);
            s.Fill(Smooth(SoleRight()), Shade(c, 0.6), 3);
            s.Stroke(Poly({{560, 1500}, {560, 1600}}, false), Shade(c, 0.75), 2.5);
        });
        Pair(front, [&](Svg& s) {
            // The cuff stands 13 to 14 units off the leg, against 10 for the shaft, so it overlaps
            // the boot on both sides.
            s.Fill(Smooth({S(LegInnerX(top) - 14, top - 8), S(LegOuterX(top) + 14, top - 8), S(LegOuterX(top + 26) + 13, top + 26),
                           S(LegInnerX(top + 26) - 13, top + 26)}),
                   Shade(c, 1.15, 0.8), 3.5);
            s.Fill(Ellipse(566, 1672, 12, 6), "#ffffff", 0, 0.35);
        });
        a.Piece("Shoes", "ankleboots", 0, shoe);
        a.Piece("Shoes", "ankleboots", 1, front);
        // The cut has to lie within the cuff's height: the cuff covers 1462 to 1496 and the pants
        // end at 1478.
        a.Mask("Shoes", "ankleboots", BootMask(top + 8));
    }
    // 5 knee-high boots with a buckle.
    {
        const std::string c = "#9a5b8c";
        const double top = 1214;
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            s.Fill(Smooth(ShoeRight(top, 12)), c);
            s.Fill(Smooth(SoleRight()), Shade(c, 0.55), 3);
            // The highlight stays 4 and 2 units outside the leg, inside the shaft's ease of 12, so
            // it never crosses the outline.
            s.Stroke(Smooth({{LegOuterX(1300) + 4, 1300}, {LegOuterX(1450) + 2, 1450}, {574, 1600}}, false), Shade(c, 1.2, 0.7), 4, 0.6);
        });
        Pair(front, [&](Svg& s) {
            s.Fill(Smooth({S(LegInnerX(top) - 16, top - 12), S(LegOuterX(top) + 18, top - 16), S(LegOuterX(top + 40) + 16, top + 40),
                           S(LegInnerX(top + 40) - 14, top + 40)}),
                   Shade(c, 0.85), 3.5);
            // The buckle is placed from `top` as well and lies within the cuff, from 1216 to 1238.
            s.Fill(Smooth({S(LegOuterX(top) - 10, top + 2), S(LegOuterX(top) + 6, top + 2), S(LegOuterX(top) + 6, top + 24),
                           S(LegOuterX(top) - 10, top + 24)}),
                   "#f2d479", 2.5);
        });
        a.Piece("Shoes", "kneeboots", 0, shoe);
        a.Piece("Shoes", "kneeboots", 1, front);
        a.Mask("Shoes", "kneeboots", BootMask(top + 10));
    }
    // 6 strappy sandals with a little heel.
    {
        const std::string c = "#e8b04a";
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            // Sandals skip ShoeRight: only a sole and heel lie on this layer, and the foot shows
            // between the straps of the front one.
            s.Fill(Smooth({{518, 1694}, {556, 1700}, {592, 1690}, {594, 1708}, {556, 1720}, {516, 1712}}), c, 3);
            // The heel narrows from 10 units to 6 and starts inside the sole, so there is no gap
            // between them.
            s.Fill(Smooth({S(566, 1700), S(576, 1700), S(574, 1732), S(568, 1732)}), Shade(c, 0.8), 2.5);
        });
        Pair(front, [&](Svg& s) {
            s.Stroke(Smooth({{524, 1668}, {556, 1656}, {586, 1670}}, false), c, 7);
            s.Stroke(Smooth({{526, 1640}, {556, 1628}, {580, 1636}}, false), c, 6);
            s.Stroke(Smooth({{528, 1584}, {548, 1590}, {566, 1584}}, false), c, 6);
            s.Fill(Circle(566, 1586, 5), "#ffffff", 2);
        });
        a.Piece("Shoes", "sandals", 0, shoe);
        a.Piece("Shoes", "sandals", 1, front);
    }
    // 7 penny loafers: a strap across the vamp with its slot.
    {
        const std::string c = "#8a4b3a";
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            s.Fill(Smooth(ShoeRight(1610, 4)), c);
            s.Fill(Smooth(SoleRight()), Shade(c, 0.55), 3);
        });
        Pair(front, [&](Svg& s) {
            // The slot and the shine come after the strap, since later shapes cover earlier ones.
            s.Fill(Smooth({S(524, 1640), S(584, 1644), S(586, 1662), S(524, 1660)}), Shade(c, 0.85), 3);
            s.Fill(Ellipse(554, 1652, 10, 4), Shade(c, 0.5), 0);
            s.Fill(Ellipse(568, 1680, 10, 5), "#ffffff", 0, 0.3);
        });
        a.Piece("Shoes", "loafers", 0, shoe);
        a.Piece("Shoes", "loafers", 1, front);
    }
    // 8 platform sneakers: a thick striped sole and a star on the side.
    {
        const std::string c = "#f29bb8";
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            // The upper is raised by 14 to make room for the thick sole. Its lowest point moves
            // from 1712 to 1698, still well below the sole's upper edge at 1680, so the two
            // overlap.
            s.Fill(Smooth(Offset(ShoeRight(1590, 8), 0, -14)), c);
            s.Fill(Smooth({S(512, 1680), S(594, 1680), S(596, 1716), {556, 1724}, S(512, 1718)}), "#fbfbff", 3.5);
            s.Stroke(Poly({{514, 1700}, {594, 1700}}, false), Shade(c, 0.85), 3);
        });
        Pair(front, [&](Svg& s) {
            for (int i = 0; i < 3; ++i) s.Stroke(Poly({{534, 1616.0 + i * 14}, {560, 1612.0 + i * 14}}, false), "#fbfbff", 4);
            s.Fill(Poly({{578, 1634}, {582, 1644}, {592, 1646}, {584, 1652}, {586, 1662}, {578, 1656}, {570, 1662}, {572, 1652},
                         {564, 1646}, {574, 1644}}),
                   "#fff1b8", 1.5);
        });
        a.Piece("Shoes", "platforms", 0, shoe);
        a.Piece("Shoes", "platforms", 1, front);
    }
    // 9 pointed heels with a bow.
    {
        const std::string c = "#d8405a";
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            // A pointed toe doesn't fit the shared outline, so this shoe has its own.
            s.Fill(Smooth({S(522, 1640), {560, 1630}, S(584, 1646), {594, 1690}, S(578, 1722), {552, 1712}, S(520, 1700)}), c);
            s.Fill(Smooth({S(570, 1700), S(582, 1700), S(580, 1740), S(574, 1740)}), Shade(c, 0.7), 2.5);
        });
        Pair(front, [&](Svg& s) {
            s.Fill(Smooth({S(552, 1640), {536, 1628}, {534, 1650}}), Shade(c, 1.1, 0.7), 2.5);
            s.Fill(Smooth({S(552, 1640), {568, 1628}, {570, 1650}}), Shade(c, 1.1, 0.7), 2.5);
            s.Fill(Ellipse(566, 1690, 8, 12), "#ffffff", 0, 0.35);
        });
        a.Piece("Shoes", "heels", 0, shoe);
        a.Piece("Shoes", "heels", 1, front);
    }
    // 10 rain boots to mid-calf: glossy, with a pull tab; the pants tuck in.
    {
        const std::string c = "#f2c94c";
        const double top = 1380;
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            // The widest ease of the boots gives a loose shaft; the cuff below adds a few units
            // more.
            s.Fill(Smooth(ShoeRight(top, 16)), c);
            s.Fill(Smooth(SoleRight()), Shade(c, 0.55), 3);
            s.Stroke(Smooth({{LegOuterX(1420) + 6, 1420}, {LegOuterX(1520) + 6, 1520}}, false), "#ffffff", 6, 0.5);
        });
        Pair(front, [&](Svg& s) {
            s.Fill(Smooth({S(LegInnerX(top) - 20, top - 8), S(LegOuterX(top) + 20, top - 10), S(LegOuterX(top + 22) + 18, top + 22),
                           S(LegInnerX(top + 22) - 18, top + 22)}),
                   Shade(c, 0.88), 3.5);
            // The pull tab straddles the outer edge of the leg from 1350 to 1380. Its lower end
            // overlaps the cuff, which makes it look attached.
            s.Fill(Smooth({S(LegOuterX(top) - 6, top - 30), S(LegOuterX(top) + 6, top - 30), S(LegOuterX(top) + 6, top), S(LegOuterX(top) - 6, top)}),
                   Shade(c, 0.8), 2.5);
        });
        a.Piece("Shoes", "rainboots", 0, shoe);
        a.Piece("Shoes", "rainboots", 1, front);
        // Cuts at 1388, within a cuff that runs from about 1370 to 1402.
        a.Mask("Shoes", "rainboots", BootMask(top + 8));
    }
    // 11 fluffy slippers with bunny ears.
    {
        const std::string c = "#f6d5e2";
        Svg shoe = Canvas(), front = Canvas();
        Pair(shoe, [&](Svg& s) {
            s.Fill(Smooth({{514, 1660}, {556, 1630}, {596, 1660}, {600, 1700}, {556, 1724}, {510, 1706}}), c);
        });
        Pair(front, [&](Svg& s) {
            // The ears rise well above the slipper, to about 1586, so they belong on the front
            // layer.
            s.Fill(Smooth({{540, 1640}, {530, 1590}, {544, 1586}, {552, 1636}}), c, 3);
            s.Fill(Smooth({{562, 1638}, {572, 1588}, {586, 1594}, {572, 1642}}), c, 3);
            s.Fill(Circle(546, 1668, 4), "#3a3344", 0);
            s.Fill(Circle(570, 1668, 4), "#3a3344", 0);
            s.Fill(Ellipse(558, 1680, 6, 4), "#f08fb0", 0);
        });
        a.Piece("Shoes", "slippers", 0, shoe);
        a.Piece("Shoes", "slippers", 1, front);
    }
}

// Socks: the leg from `top` down, the foot included.
Pts SockRight(double top) {
    Pts r;
    // Must run at least once, because front() on an empty list is undefined: `top` has to be less
    // than 1580. A top of 1440 gives outer points at 1440 and 1510.
    for (double y = top; y < 1580; y += 70) r.push_back(Pt{LegOuterX(y) + 4, y});
    r.front().sharp = true;
    // Fixed points round the foot, from the outer ankle under the sole to the inner ankle.
    for (const Pt& p : Pts{{574, 1624}, {584, 1668}, {566, 1698}, {534, 1696}, {524, 1646}}) r.push_back(p);
    for (double y = 1560; y > top; y -= 70) r.push_back(Pt{LegInnerX(y) - 4, y});
    // Closes the inner side exactly at `top`, level with the first point, whatever the 70-unit
    // steps left over.
    r.push_back(Pt{LegInnerX(top) - 4, top, true});
    return r;
}

void Socks(Atelier& a) {
    // Draws `n` bands, each 10 high, the first 14 below `top` and the rest `gap` apart. Their ends
    // use the same 4-unit ease as SockRight, so they stay flush with the sock's edge; the two have
    // to be changed together.
    auto stripes = [](Svg& s, double top, int n, double gap, const std::string& c) {
        for (int i = 0; i < n; ++i) {
            const double y = top + 14 + i * gap;
            s.Fill(Smooth({S(LegInnerX(y) - 4, y), S(LegOuterX(y) + 4, y), S(LegOuterX(y + 10) + 4, y + 10), S(LegInnerX(y + 10) - 4, y + 10)}),
                   c, 0);
        }
    };
    {  // 1 frilled ankle socks.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(SockRight(1550)), "#fdfbfc");
            Pts frill;
            // Nine points zigzag between 1548 and 1560 from 10 units inside the leg to 10 outside.
            // An even number of steps makes both ends finish high.
            for (int i = 0; i <= 8; ++i) frill.push_back(Pt{LegInnerX(1550) - 10 + (LegOuterX(1550) - LegInnerX(1550) + 20) * i / 8.0, (i % 2) ? 1560.0 : 1548.0});
            // The upper edge is listed from outer to inner, so the loop closes without crossing
            // itself. It sits 20 above the sock's top and hides it.
            v.Fill(Smooth(Join(frill, {{LegOuterX(1550) + 8, 1530}, {LegInnerX(1550) - 8, 1530}})), "#f6a5c0", 3);
        });
        a.Piece("Socks", "frills", 0, s);
    }
    {  // 2 striped crew socks.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(SockRight(1440)), "#fdfbfc");
            // Bands start at 1454, 1476 and 1498.
            stripes(v, 1440, 3, 22, "#7fb3d5");
        });
        a.Piece("Socks", "crew", 0, s);
    }
    {  // 3 knee socks with a band at the top.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(SockRight(1200)), "#5b6fb5");
            stripes(v, 1200, 2, 24, "#fdfbfc");
        });
        a.Piece("Socks", "knee", 0, s);
    }
    {  // 4 thigh-highs with a bow.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(SockRight(1060)), "#f4f1f6");
            // Starting from 1052 puts the band at 1066, close under the sock's edge at 1060 and
            // behind the bow. With one band the gap has no effect.
            stripes(v, 1052, 1, 0, "#e36f8f");
            v.Fill(Smooth({{LegOuterX(1070) - 6, 1072}, {LegOuterX(1070) - 28, 1056}, {LegOuterX(1070) - 28, 1088}}), "#e36f8f", 2.5);
            v.Fill(Smooth({{LegOuterX(1070) - 6, 1072}, {LegOuterX(1070) + 14, 1056}, {LegOuterX(1070) + 14, 1088}}), "#e36f8f", 2.5);
        });
        a.Piece("Socks", "thigh", 0, s);
    }
    // The socks above are drawn by hand; those that differ only in height, colours, print and lace
    // are entries of this type.
    struct SockCut {
        const char* name;
        double top;
        std::string c;
        Print print;
        std::string ink;
        bool lace;
    };
    const SockCut cuts[] = {
        {"hearts", 1440, "#fbe3ec", Print::Hearts, "#e8587e", false},
        {"argylesocks", 1200, "#6f8fcf", Print::Argyle, "#2f3f7a", false},
        {"lacetop", 1500, "#fdfbfc", Print::None, "#fdfbfc", true},
        {"dotknee", 1220, "#3a3344", Print::Dots, "#f4f1f6", false},
        {"stripethigh", 1060, "#fdfbfc", Print::Stripes, "#9b7fd1", false},
    };
    for (const SockCut& cut : cuts) {
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            // The path is kept because the print is given the same outline as the fill.
            const std::string sock = Smooth(SockRight(cut.top));
            v.Fill(sock, cut.c);
            PrintOn(v, sock, cut.print, cut.ink, 0.6);
            // The band follows the print so that it covers it, which gives every patterned sock a
            // plain cuff.
            stripes(v, cut.top, 1, 0, Shade(cut.c, 0.85));
            if (cut.lace) {
                const double l = LegInnerX(cut.top) - 8, r = LegOuterX(cut.top) + 8;
                // Five overlapping scallops centred at 10, 30, 50, 70 and 90 percent of the width.
                // They sit 2 above the top, so they hide the straight edge.
                for (int i = 0; i < 5; ++i) v.FlatFill(Circle(l + (r - l) * (i + 0.5) / 5, cut.top - 2, 8), "#fbfbff", 2.5);
            }
        });
        a.Piece("Socks", cut.name, 0, s);
    }
}

}  // namespace

void DrawFeet(Atelier& a) {
    Shoes(a);
    Socks(a);
}

}  // namespace art
