/*
 * Draws the doll's accessories as vector pieces in code, one function per slot and one block per
 * design. A block starts an empty canvas, paints shapes from back to front so that later ones
 * cover the ends and joins of earlier ones, and hands the result to the Atelier under a slot and a
 * name. Designs worn on both sides are drawn once at the larger x and mirrored about x = 500 by
 * Pair. Hats also hand over a mask that cuts the hair, and the pieces on arms and waist take their
 * edges from the body's own outline functions.
 */
#include "tools/artgen/Garment.hpp"

#include <cmath>

namespace art {

namespace {

using namespace doll;
using namespace garment;

// `draw` runs twice, so it must paint the same thing each time and keep no state between calls.
// Shapes that cross the middle, such as the bridge of the glasses, belong outside it, or they
// would be painted twice.
template <typename F>
void Pair(Svg& svg, F draw) {
    draw(svg);
    // Maps x to 1000 - x and leaves y alone, so an earring at x = 640 appears again at x = 360.
    svg.Open("transform=\"translate(1000,0) scale(-1,1)\"");
    draw(svg);
    svg.Close();
}

// The outline alternates four tips at distance r with four notches at 0.28 r along both axes. With
// r = 10 the top tip is 10 above the centre and the next notch is 2.8 to the right and 2.8 up.
std::string Star4(double x, double y, double r) {
    return Poly({{x, y - r}, {x + r * 0.28, y - r * 0.28}, {x + r, y}, {x + r * 0.28, y + r * 0.28}, {x, y + r},
                 {x - r * 0.28, y + r * 0.28}, {x - r, y}, {x - r * 0.28, y - r * 0.28}});
}

// (x, y) is not the middle of the height: the lobes rise to y - 0.75 s and the tip drops to y +
// 0.7 s, while the notch lies at y - 0.35 s. The outline points span 1.6 s in width. Callers that
// hang a heart from something have to allow for the lobes.
std::string Heart(double x, double y, double s) {
    return Smooth({S(x, y - 0.35 * s), {x + 0.35 * s, y - 0.75 * s}, {x + 0.8 * s, y - 0.45 * s}, {x + 0.55 * s, y + 0.2 * s},
                   S(x, y + 0.7 * s), {x - 0.55 * s, y + 0.2 * s}, {x - 0.8 * s, y - 0.45 * s}, {x - 0.35 * s, y - 0.75 * s}});
}

// A hat presses the hair: everything of the hair above `line` within the hat's reach is cut.
Svg HatMask(const Pts& line) {
    // `line` is the lower edge of the cut, in order from one side to the other, and must not be
    // empty. It is closed by going straight up from its last point to y = 0 and back along the top
    // to above its first. The beret's line from (340, 190) to (690, 150) thus gains (690, 0) and
    // (340, 0).
    Pts hole = line;
    hole.push_back(Pt{line.back().x, 0, true});
    hole.push_back(Pt{line.front().x, 0, true});
    hole.front().sharp = true;
    hole.back().sharp = true;
    return MaskWithHole(Poly(hole));
}

// Each hat is given both a Piece and a Mask under the same name. The mask line runs close to the
// hat's lower edge, so moving a hat means moving its line as well, or hair shows above the brim or
// is missing below it.
void Hats(Atelier& a) {
    {  // 1 beret, tilted.
        const std::string c = "#d9534f";
        Svg s = Canvas();
        // A negative angle turns counterclockwise in SVG, which lifts the right side. The mask is
        // not part of this group, so its line is written already tilted, from y = 190 on the left
        // up to 150 on the right.
        s.Open("transform=\"rotate(-8 520 120)\"");
        s.Fill(Smooth({{360, 150}, {380, 96}, {460, 66}, {560, 62}, {650, 86}, {690, 130}, {660, 166}, {560, 176}, {440, 174}}), c);
        s.Fill(Smooth({{372, 148}, {500, 170}, {660, 158}, {662, 172}, {500, 186}, {370, 164}}), Shade(c, 0.8), 3);
        s.Fill(Smooth({{512, 66}, {518, 44}, {532, 48}, {528, 66}}), Shade(c, 0.8), 3);
        s.Stroke(Smooth({{420, 110}, {500, 90}, {590, 92}}, false), Shade(c, 1.15, 0.8), 5, 0.6);
        s.Close();
        a.Piece("Hat", "beret", 1, s);
        a.Mask("Hat", "beret", HatMask({{340, 190}, {420, 176}, {520, 168}, {620, 160}, {690, 150}}));
    }
    {  // 2 straw sun hat: the brim's back behind the head, the crown and ribbon in front.
        const std::string c = "#e6c27a", ribbon = "#e0607e";
        // Two canvases because the head goes between them. Both are handed over as "sunhat", the
        // back with 0 and the front with 1.
        Svg back = Canvas(), front = Canvas();
        back.Fill(Ellipse(500, 176, 262, 56), c);
        back.Fill(Ellipse(500, 176, 200, 36), Shade(c, 0.85), 0);
        front.Fill(Smooth({{338, 180}, {350, 110}, {410, 70}, {500, 60}, {590, 70}, {650, 110}, {662, 180}, {500, 196}}), c);
        front.Fill(Smooth({S(342, 150), {500, 164}, S(658, 150), S(661, 176), {500, 190}, S(339, 176)}), ribbon, 3);
        front.Fill(Smooth({{620, 170}, {662, 206}, {646, 226}, {610, 184}}), ribbon, 3);
        // The front of the brim is painted over the crown and ribbon and hides their lower edges.
        // Its ends at x = 240 and 760 meet the back ellipse, which spans 500 ± 262, that is 238 to
        // 762.
        front.Fill(Smooth({{240, 186}, {300, 214}, {500, 232}, {700, 214}, {760, 186}, {740, 200}, {500, 218}, {260, 200}}), c, 3.5);
        // The straw lines fan out from the middle: the one at x = 380 leans 9.6 to the left on its
        // way down, the one at 500 stays upright.
        for (double x = 380; x <= 620; x += 40) front.Stroke(Smooth({{x, 78}, {x + (x - 500) * 0.08, 140}}, false), Shade(c, 0.85), 2);
        a.Piece("Hat", "sunhat", 0, back);
        a.Piece("Hat", "sunhat", 1, front);
        a.Mask("Hat", "sunhat", HatMask({{300, 200}, {400, 194}, {500, 192}, {600, 194}, {700, 200}}));
    }
    {  // 3 knitted beanie with a pompom.
        const std::string c = "#7fb3d5";
        Svg s = Canvas();
        s.Fill(Smooth({S(336, 200), {344, 120}, {410, 66}, {500, 54}, {590, 66}, {656, 120}, S(664, 200), {500, 190}}), c);
        // The ribs start lower towards the sides to follow the dome, at y = 76 in the middle and
        // 112 at x = 380. They end at y = 180, where the band painted next covers them.
        for (double x = 380; x <= 620; x += 30) s.Stroke(Smooth({{x, 76 + std::abs(x - 500) * 0.3}, {x + (x - 500) * 0.15, 180}}, false), Shade(c, 0.85), 3);
        s.Fill(Smooth({S(330, 180), {500, 172}, S(670, 180), S(668, 222), {500, 212}, S(332, 222)}), Shade(c, 0.9), 3.5);
        for (double x = 350; x <= 650; x += 20) s.Stroke(Poly({{x, 184}, {x, 214}}, false), Shade(c, 0.78), 2);
        // Painted last, since it reaches from y = 14 to 74 and overlaps the top of the crown at
        // 54.
        s.Fill(Circle(500, 44, 30), "#fdfbfc", 3.5);
        a.Piece("Hat", "beanie", 1, s);
        a.Mask("Hat", "beanie", HatMask({{320, 212}, {420, 204}, {500, 202}, {580, 204}, {680, 212}}));
    }
    {  // 4 baseball cap.
        const std::string c = "#e85d75";
        Svg s = Canvas();
        s.Fill(Smooth({S(346, 196), {352, 120}, {420, 74}, {500, 64}, {580, 74}, {648, 120}, S(654, 196), {500, 186}}), c);
        s.Stroke(Smooth({{500, 66}, {500, 186}}, false), Shade(c, 0.8), 3);
        s.Fill(Circle(500, 66, 8), Shade(c, 0.85), 2.5);
        // The peak comes after the seam so that it covers the seam's lower end at y = 186.
        s.Fill(Smooth({{360, 190}, {500, 176}, {640, 190}, {664, 214}, {500, 222}, {336, 214}}), Shade(c, 0.85), 3.5);
        s.Fill(Smooth({{470, 110}, {500, 96}, {530, 110}, {500, 140}}), "#ffffff", 2.5);
        a.Piece("Hat", "cap", 1, s);
        a.Mask("Hat", "cap", HatMask({{330, 206}, {420, 196}, {500, 194}, {580, 196}, {670, 206}}));
    }
    {  // 5 cloche with a flower at the side.
        const std::string c = "#b497e0";
        Svg s = Canvas();
        s.Fill(Smooth({S(332, 214), {340, 120}, {410, 62}, {500, 52}, {590, 62}, {660, 120}, S(668, 214), {600, 196}, {500, 192}, {400, 196}}), c);
        s.Fill(Smooth({S(338, 176), {500, 166}, S(662, 176), S(664, 196), {500, 188}, S(336, 196)}), Shade(c, 0.78), 3);
        // Five petals 72 degrees apart, 14 from the flower's centre. Neighbouring centres are
        // about 16.5 apart and the radius is 11, so the petals overlap; the gap they leave in the
        // middle is closed by the disc of radius 8 painted afterwards.
        for (int k = 0; k < 5; ++k) {
            const double ang = k * 2 * M_PI / 5;
            s.Fill(Circle(612 + std::cos(ang) * 14, 176 + std::sin(ang) * 14, 11), "#fbe3ec", 2.5);
        }
        s.Fill(Circle(612, 176, 8), "#f6c35c", 2);
        a.Piece("Hat", "cloche", 1, s);
        a.Mask("Hat", "cloche", HatMask({{320, 216}, {420, 200}, {500, 196}, {580, 200}, {680, 216}}));
    }
    {  // 6 big ribbon bow on the crown.
        const std::string c = "#ef6f8e";
        Svg s = Canvas();
        s.Fill(Smooth({S(500, 96), {420, 40}, {380, 60}, {384, 130}, {430, 140}}), c);
        s.Fill(Smooth({S(500, 96), {580, 40}, {620, 60}, {616, 130}, {570, 140}}), c);
        s.Stroke(Smooth({{416, 70}, {440, 100}, {470, 106}}, false), Shade(c, 0.75), 3);
        s.Stroke(Smooth({{584, 70}, {560, 100}, {530, 106}}, false), Shade(c, 0.75), 3);
        // The knot goes on last to hide the point (500, 96) where both loops meet.
        s.Fill(Smooth({S(482, 78), S(518, 78), S(522, 116), S(478, 116)}), Shade(c, 0.85), 3);
        a.Piece("Hat", "ribbonbow", 1, s);
        // All four corners of this hole lie on y = 0, so it has no area and no hair is cut: the
        // bow sits on top of the hair. The cat ears and the little crown use the same line.
        a.Mask("Hat", "ribbonbow", HatMask({{300, 0}, {700, 0}}));
    }
    {  // 7 cat-ear headband.
        const std::string c = "#3a3344";
        Svg s = Canvas();
        s.Stroke(Smooth({{354, 210}, {380, 130}, {500, 96}, {620, 130}, {646, 210}}, false), c, 12);
        // Every x offset is multiplied by `side`, which mirrors the ear without Pair. The tips
        // land at x = 602 and 398.
        for (int side : {1, -1}) {
            const double x = 500 + side * 96;
            s.Fill(Smooth({S(x - 40 * side, 120), S(x + 6 * side, 40), S(x + 40 * side, 132)}), c);
            s.Fill(Smooth({S(x - 26 * side, 118), S(x + 4 * side, 62), S(x + 26 * side, 124)}), "#f3a6be", 0);
        }
        a.Piece("Hat", "catears", 1, s);
        a.Mask("Hat", "catears", HatMask({{300, 0}, {700, 0}}));
    }
    {  // 8 little crown, worn on the crown of the head.
        const std::string c = "#f2d479";
        Svg s = Canvas();
        s.Fill(Poly({{430, 130}, {424, 66}, {456, 96}, {478, 50}, {500, 90}, {522, 50}, {544, 96}, {576, 66}, {570, 130}}), c);
        // The gems sit below the three valleys of the crown, which are at the same x values. They
        // span y = 109 to 123, clear of the lower edge at 130.
        for (double x : {456.0, 500.0, 544.0}) s.Fill(Circle(x, 116, 7), "#e0607e", 2);
        a.Piece("Hat", "tiara", 1, s);
        a.Mask("Hat", "tiara", HatMask({{300, 0}, {700, 0}}));
    }
}

// Heights follow kEyeY, but only the lenses of the round, heart, star and half-rim designs follow
// kEyeDx. The cat-eye and square lenses, the half rim's frame and the bridges have fixed x values
// and need adjusting by hand if the eyes move sideways.
void Glasses(Atelier& a) {
    const double y = kEyeY;
    {  // 1 round frames.
        const std::string c = "#a0522d";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            // The tint goes under the frame, and both use the same path, so the frame covers the
            // edge of the tint. The other full frames work the same way.
            v.Fill(Circle(500 + kEyeDx, y, 42), "#ffffff", 0, 0.22);
            v.Stroke(Circle(500 + kEyeDx, y, 42), c, 6);
            // The arm starts at the right edge of the lens, 42 being its radius. Pair turns it
            // into the arm of the other side.
            v.Stroke(Smooth({{500 + kEyeDx + 42, y - 6}, {620, y - 12}, {636, y - 8}}, false), c, 5);
        });
        s.Stroke(Smooth({{458, y - 8}, {500, y - 18}, {542, y - 8}}, false), c, 5);
        a.Piece("Glasses", "round", 0, s);
    }
    {  // 2 cat-eye sunglasses.
        const std::string c = "#e0507a";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            const Pts lens = {{508, y - 20}, {560, y - 28}, {604, y - 34}, S(616, y - 44), {608, y + 6}, {570, y + 30}, {526, y + 22}, {506, y + 2}};
            v.Fill(Smooth(lens), "#3a3050", 0, 0.78);
            v.Stroke(Smooth(lens), c, 6);
            v.Fill(Ellipse(540, y - 8, 10, 6), "#ffffff", 0, 0.5);
            v.Stroke(Smooth({{612, y - 24}, {626, y - 20}, {636, y - 14}}, false), c, 5);
        });
        // The bridge spans x = 494 to 506: 506 is the inner edge of the drawn lens and 494 is that
        // of its mirror image.
        s.Stroke(Smooth({{494, y - 14}, {500, y - 20}, {506, y - 14}}, false), c, 5);
        a.Piece("Glasses", "cateye", 0, s);
    }
    {  // 7 heart-shaped sunglasses.
        const std::string c = "#f06292";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            const std::string h = Heart(500 + kEyeDx, y + 6, 56);
            v.Fill(h, Shade(c, 0.8, 1.1), 0, 0.75);
            v.Stroke(h, c, 6);
            v.Fill(Ellipse(540, y - 14, 9, 6), "#ffffff", 0, 0.6);
            v.Stroke(Smooth({{598, y - 16}, {620, y - 14}, {636, y - 10}}, false), c, 5);
        });
        s.Stroke(Smooth({{508, y - 12}, {500, y - 18}, {492, y - 12}}, false), c, 5);
        a.Piece("Glasses", "hearts", 0, s);
    }
    {  // 3 square frames.
        const std::string c = "#3a3344";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            const std::string lens = Smooth({S(506, y - 30), S(604, y - 30), S(602, y + 28), S(508, y + 28)});
            v.Fill(lens, "#ffffff", 0, 0.2);
            v.Stroke(lens, c, 7);
            v.Stroke(Smooth({{604, y - 22}, {624, y - 18}, {636, y - 12}}, false), c, 5);
        });
        s.Stroke(Smooth({{494, y - 12}, {500, y - 16}, {506, y - 12}}, false), c, 5);
        a.Piece("Glasses", "square", 0, s);
    }
    {  // 4 star-shaped party glasses.
        const std::string c = "#f6c35c";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            const double cx = 500 + kEyeDx;
            Pts star;
            // Ten corners 36 degrees apart, starting straight up at -90 degrees because y grows
            // downwards. Even corners are tips at 56 and odd ones are notches at 26, so the first
            // lands at (cx, y - 50).
            for (int k = 0; k < 10; ++k) {
                const double ang = -M_PI / 2 + k * M_PI / 5, r = (k % 2) ? 26 : 56;
                star.push_back(Pt{cx + std::cos(ang) * r, y + 6 + std::sin(ang) * r, true});
            }
            v.Fill(Poly(star), "#ff9ec2", 0, 0.55);
            v.Stroke(Poly(star), c, 6);
        });
        s.Stroke(Smooth({{492, y - 6}, {500, y - 12}, {508, y - 6}}, false), c, 5);
        a.Piece("Glasses", "stars", 0, s);
    }
    {  // 5 half-rim reading glasses.
        const std::string c = "#b05a6a";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Ellipse(500 + kEyeDx, y + 4, 46, 30), "#ffffff", 0, 0.18);
            // Only the upper edge gets a heavy stroke; the lower edge of the lens is left to the
            // pale fill.
            v.Stroke(Smooth({{508, y - 6}, {530, y - 24}, {578, y - 26}, {600, y - 6}}, false), c, 7);
            v.Stroke(Smooth({{600, y - 12}, {624, y - 12}, {636, y - 8}}, false), c, 5);
        });
        s.Stroke(Smooth({{492, y - 10}, {500, y - 16}, {508, y - 10}}, false), c, 5);
        a.Piece("Glasses", "halfrim", 0, s);
    }
}

void Necklaces(Atelier& a) {
    {  // 1 pearls with a gem.
        Svg s = Canvas();
        for (int i = 0; i <= 14; ++i) {
            // The pearls run along the lower part of an ellipse, from 18 to 162 degrees. The minus
            // before the cosine makes them go from left to right: the first is near (456, 505),
            // the middle one at (500, 548).
            const double t = i / 14.0, ang = M_PI * (0.1 + 0.8 * t);
            s.Fill(Circle(500 - std::cos(ang) * 46, 486 + std::sin(ang) * 62, 7), "#f7f1ea", 2.5);
        }
        // Painted after the pearls, so that its top at y = 546 covers the lower part of the middle
        // pearl.
        s.Fill(Smooth({S(500, 546), {516, 562}, S(500, 590), {484, 562}}), "#e26d8f", 2.5);
        a.Piece("Necklace", "pearls", 0, s);
    }
    {  // 2 fine chain with a heart.
        Svg s = Canvas();
        s.Stroke(Smooth({{468, 484}, {480, 530}, {500, 552}, {520, 530}, {532, 484}}, false), "#d9b45a", 3);
        // With a size of 26 the lobes rise to y = 552.5, level with the chain's lowest point at
        // 552, so the heart seems to hang from it.
        s.Fill(Heart(500, 572, 26), "#e0555f", 3);
        s.Fill(Circle(494, 566, 3), "#ffffff", 0, 0.8);
        a.Piece("Necklace", "heart", 0, s);
    }
    {  // 3 velvet choker with a charm.
        Svg s = Canvas();
        s.Fill(Smooth({S(472, 440), {500, 446}, S(528, 440), S(530, 458), {500, 464}, S(470, 458)}), "#5a4fa0", 3);
        s.Fill(Star4(500, 478, 12), "#f2d479", 2);
        a.Piece("Necklace", "choker", 0, s);
    }
    {  // 4 daisy chain.
        Svg s = Canvas();
        for (int i = 0; i <= 8; ++i) {
            const double t = i / 8.0, ang = M_PI * (0.1 + 0.8 * t);
            const double x = 500 - std::cos(ang) * 50, y = 488 + std::sin(ang) * 60;
            // 1.2566 is a fifth of a full turn in radians. The petals are 7 from the flower's
            // centre, and the yellow disc goes over the place where they meet.
            for (int k = 0; k < 5; ++k) s.Fill(Circle(x + std::cos(k * 1.2566) * 7, y + std::sin(k * 1.2566) * 7, 5.5), "#fbfbff", 1.5);
            s.Fill(Circle(x, y, 4), "#f6c35c", 0);
        }
        a.Piece("Necklace", "daisies", 0, s);
    }
    {  // 5 long chain with a star pendant.
        Svg s = Canvas();
        s.Stroke(Smooth({{466, 482}, {474, 560}, {500, 620}, {526, 560}, {534, 482}}, false), "#d9b45a", 3);
        // The top tip is at y = 618, just above the chain's lowest point at 620, so the pendant
        // and chain join without a gap.
        s.Fill(Star4(500, 640, 22), "#f2d479", 2.5);
        s.Fill(Circle(500, 640, 5), "#ffffff", 0, 0.8);
        a.Piece("Necklace", "starpendant", 0, s);
    }
    {  // 6 ribbon tie with a bell.
        const std::string c = "#e0607e";
        Svg s = Canvas();
        s.Fill(Smooth({S(468, 446), {500, 452}, S(532, 446), S(532, 462), {500, 468}, S(468, 462)}), c, 3);
        s.Fill(Smooth({S(500, 462), {476, 446}, {470, 480}}), c, 2.5);
        s.Fill(Smooth({S(500, 462), {524, 446}, {530, 480}}), c, 2.5);
        // The bell goes over the band and the bow; the short dark line below its middle is the
        // slot.
        s.Fill(Circle(500, 484, 12), "#f2d479", 2.5);
        s.Stroke(Poly({{490, 488}, {510, 488}}, false), "#a07a2a", 2);
        a.Piece("Necklace", "bell", 0, s);
    }
}

// All earrings hang around x = 640 and are mirrored to 360. Keep that x in a new design so that it
// stays in line with the others.
void Earrings(Atelier& a) {
    {  // 1 studs.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) { v.Fill(Star4(640, 340, 9), "#7ec8e3", 2); });
        a.Piece("Earrings", "studs", 0, s);
    }
    {  // 2 hoops with a bead.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Stroke(Circle(640, 358, 16), "#d9b45a", 4);
            // The ring spans y = 342 to 374, so the bead sits on its lowest point.
            v.Fill(Circle(640, 374, 6), "#e86a92", 2);
        });
        a.Piece("Earrings", "hoops", 0, s);
    }
    {  // 3 drops.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Circle(640, 342, 4), "#d9b45a", 0);
            v.Stroke(Poly({{640, 344}, {640, 360}}, false), "#d9b45a", 2.5);
            // The drop starts at y = 358 and covers the end of the wire, which runs down to 360.
            v.Fill(Smooth({S(640, 358), {652, 382}, {640, 394}, {628, 382}}), "#8d6ad9", 2.5);
        });
        a.Piece("Earrings", "drops", 0, s);
    }
    {  // 4 cherries.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Stroke(Smooth({{640, 344}, {636, 362}, {628, 376}}, false), "#5a8a4a", 2.5);
            v.Stroke(Smooth({{640, 344}, {646, 362}, {652, 374}}, false), "#5a8a4a", 2.5);
            // The cherries are painted after the stems and hide their lower ends, at y = 376 and
            // 374.
            v.Fill(Circle(628, 382, 8), "#d8304a", 2);
            v.Fill(Circle(652, 380, 8), "#d8304a", 2);
        });
        a.Piece("Earrings", "cherries", 0, s);
    }
    {  // 5 tassels.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Circle(640, 346, 5), "#f2d479", 2);
            v.Fill(Smooth({S(634, 352), S(646, 352), S(652, 404), S(628, 404)}), "#5fb8a8", 2);
            // The threads spread as the tassel widens: the one at x = 634 ends at 631.6, the one
            // at 646 ends at 648.4.
            for (double x : {634.0, 640.0, 646.0}) v.Stroke(Poly({{x, 364}, {x + (x - 640) * 0.4, 400}}, false), "#3f8a7c", 1.5);
        });
        a.Piece("Earrings", "tassels", 0, s);
    }
    {  // 6 crescent moons.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Stroke(Poly({{640, 344}, {640, 356}}, false), "#d9b45a", 2);
            v.Fill(Smooth({{640, 356}, {660, 372}, {652, 396}, {632, 402}, {646, 388}, {648, 370}}), "#f2d479", 2);
        });
        a.Piece("Earrings", "moons", 0, s);
    }
}

void Bracelets(Atelier& a) {
    // The middle of the arm at y = 918. The bracelets are placed relative to it across the arm, so
    // they follow a change in the arm's outline sideways, but their heights are fixed.
    const double wx = (ArmOuterX(918) + ArmInnerX(918)) / 2;
    {  // 1 beads.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            const char* colours[] = {"#f28aa0", "#f6c35c", "#7fd1b0", "#7fb3d5", "#b497e0"};
            // Seven beads from wx - 20 to about wx + 20, on a slight wave of up to 3. There are
            // five colours, so `i % 5` keeps the index in range and the last two beads repeat the
            // first two colours.
            for (int i = 0; i < 7; ++i) v.Fill(Circle(wx - 20 + i * 6.7, 918 + std::sin(i * 0.9) * 3, 6), colours[i % 5], 2);
        });
        a.Piece("Bracelet", "beads", 0, s);
    }
    {  // 8 charm bangle.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth({S(wx - 24, 908), {wx, 914}, S(wx + 24, 908), S(wx + 24, 920), {wx, 926}, S(wx - 24, 920)}), "#e8c06a", 2.5);
            // With a size of 16 the lobes reach up to y = 926, the lower edge of the bangle in the
            // middle.
            v.Fill(Heart(wx + 4, 938, 16), "#e0555f", 2);
        });
        a.Piece("Bracelet", "bangle", 0, s);
    }
    {  // 2 friendship band, braided in three colours.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth({S(wx - 24, 910), {wx, 916}, S(wx + 24, 910), S(wx + 24, 924), {wx, 930}, S(wx - 24, 924)}), "#7fb3d5", 2.5);
            // The slanted strokes alternate between two colours, and the band's own colour between
            // them makes the third.
            for (int i = 0; i < 6; ++i) v.Stroke(Poly({{wx - 20 + i * 8, 912}, {wx - 14 + i * 8, 926}}, false), i % 2 ? "#f28aa0" : "#f6c35c", 3);
        });
        a.Piece("Bracelet", "braided", 0, s);
    }
    {  // 3 pearl cuff.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            // Pearls in a row are 7.2 apart with a radius of 5 and overlap, while the rows are 11
            // apart and leave a narrow gap.
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 6; ++i) v.Fill(Circle(wx - 18 + i * 7.2, 910 + row * 11, 5), "#f7f1ea", 1.5);
        });
        a.Piece("Bracelet", "pearlcuff", 0, s);
    }
    {  // 4 watch.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth({S(wx - 24, 910), {wx, 914}, S(wx + 24, 910), S(wx + 24, 922), {wx, 926}, S(wx - 24, 922)}), "#e58fa6", 2.5);
            v.Fill(Circle(wx, 918, 12), "#fbfbff", 2.5);
            // The hands start at the centre of the dial, one up and one to the side. Pair mirrors
            // them, so on the other wrist the second hand points the other way.
            v.Stroke(Poly({{wx, 918}, {wx, 910}}, false), "#3a3344", 1.5);
            v.Stroke(Poly({{wx, 918}, {wx + 6, 918}}, false), "#3a3344", 1.5);
        });
        a.Piece("Bracelet", "watch", 0, s);
    }
}

void Belts(Atelier& a) {
    // The upper edge of the belts, 10 above the waist line. Everything below is measured down from
    // it.
    const double y = kWaistY - 10;
    // TorsoX gives the right edge of the body and 1000 minus it the left. Top and bottom are
    // looked up at their own heights, so the band follows the taper of the waist, standing out by
    // 14 at the top and 15 at the bottom.
    auto band = [&](Svg& s, double h, const std::string& c) {
        s.Fill(Smooth({S(1000 - TorsoX(y) - 14, y), S(TorsoX(y) + 14, y), S(TorsoX(y + h) + 15, y + h), S(1000 - TorsoX(y + h) - 15, y + h)}), c, 3.5);
    };
    {  // 1 thin belt with a buckle.
        Svg s = Canvas();
        band(s, 18, "#8b5a3c");
        s.Fill(Smooth({S(486, y - 4), S(514, y - 4), S(514, y + 22), S(486, y + 22)}), "#f2d479", 2.5);
        // Filled with the belt's own colour, so the buckle looks like an open frame with the belt
        // running through it. The outer part stands 4 above and 4 below the 18-high band.
        s.Fill(Smooth({S(493, y + 3), S(507, y + 3), S(507, y + 15), S(493, y + 15)}), "#8b5a3c", 0);
        a.Piece("Belt", "buckle", 0, s);
    }
    {  // 2 ribbon sash tied in a bow at the side.
        const std::string c = "#f29bb5";
        Svg s = Canvas();
        band(s, 30, c);
        // The centre of the bow, near the middle of the 30-high sash. Loops and tails start around
        // it, and the knot painted last covers where they meet.
        const double bx = 560, by = y + 14;
        s.Fill(Smooth({{bx, by}, {bx - 40, by - 30}, {bx - 44, by + 24}}), c, 3);
        s.Fill(Smooth({{bx, by}, {bx + 40, by - 30}, {bx + 44, by + 24}}), c, 3);
        s.Fill(Smooth({{bx - 6, by + 6}, {bx - 26, by + 80}, {bx - 6, by + 74}}), c, 3);
        s.Fill(Smooth({{bx + 6, by + 6}, {bx + 30, by + 76}, {bx + 10, by + 78}}), c, 3);
        s.Fill(Circle(bx, by, 10), Shade(c, 0.85), 3);
        a.Piece("Belt", "sash", 0, s);
    }
    {  // 3 chain belt with little coins.
        Svg s = Canvas();
        s.Stroke(Smooth({{1000 - TorsoX(y) - 14, y + 6}, {500, y + 20}, {TorsoX(y) + 14, y + 6}}, false), "#d9b45a", 4);
        // Seven coins, from x = 400 to 598. Subtracting |x - 500| * 0.14 raises the outer ones
        // along the sagging chain: the coin at 400 is at y + 16, the one at 499 almost at y + 30.
        for (double x = 400; x <= 600; x += 33) s.Fill(Circle(x, y + 20 - std::abs(x - 500) * 0.14 + 10, 7), "#f2d479", 2);
        a.Piece("Belt", "coins", 0, s);
    }
    {  // 4 wide corset belt with laces.
        const std::string c = "#3a3344";
        Svg s = Canvas();
        band(s, 56, c);
        for (int i = 0; i < 4; ++i) {
            // Each turn adds one cross. The four start at y + 10, 22, 34 and 46, and the last one
            // ends at y + 56, exactly the lower edge of the band; a taller belt needs more turns.
            const double yy = y + 10 + i * 12;
            s.Stroke(Poly({{488, yy}, {512, yy + 10}}, false), "#f4f1f6", 2.5);
            s.Stroke(Poly({{512, yy}, {488, yy + 10}}, false), "#f4f1f6", 2.5);
        }
        a.Piece("Belt", "corset", 0, s);
    }
    {  // 5 braided cord with tassels.
        const std::string c = "#e8b04a";
        Svg s = Canvas();
        band(s, 12, c);
        for (double x : {548.0, 566.0}) {
            s.Stroke(Smooth({{x - 10, y + 10}, {x, y + 50}, {x - 4, y + 80}}, false), c, 4);
            // The tassel begins 2 above the end of its cord and is centred on it at x - 4, so the
            // join is hidden.
            s.Fill(Smooth({S(x - 12, y + 78), S(x + 4, y + 78), S(x + 8, y + 112), S(x - 16, y + 112)}), Shade(c, 0.9), 2);
        }
        a.Piece("Belt", "cord", 0, s);
    }
}

// Bags are worn on one side, so none of them goes through Pair. Straps and handles are painted
// first, and the body of the bag covers their lower ends wherever the two overlap.
void Bags(Atelier& a) {
    {  // 1 shoulder bag across the body.
        const std::string c = "#c98a5a";
        Svg s = Canvas();
        s.Stroke(Smooth({{430, 494}, {540, 680}, {640, 870}}, false), Shade(c, 0.8), 9);
        s.Fill(Smooth({S(600, 860), S(730, 860), S(736, 960), {666, 972}, S(596, 960)}), c);
        // The flap comes after the body, and the clasp lies near its lowest point at y = 924.
        s.Fill(Smooth({S(598, 858), S(732, 858), S(728, 910), {666, 924}, S(602, 910)}), Shade(c, 0.88), 3.5);
        s.Fill(Circle(666, 914, 7), "#f2d479", 2.5);
        a.Piece("Bag", "shoulder", 0, s);
    }
    {  // 2 tote carried in the hand.
        const std::string c = "#7fb3d5";
        Svg s = Canvas();
        s.Stroke(Smooth({{644, 1040}, {660, 980}, {690, 976}, {712, 1040}}, false), Shade(c, 0.75), 7);
        // The body starts at y = 1030 and hides the last 10 of the handles, which run down to
        // 1040.
        s.Fill(Smooth({S(620, 1030), S(770, 1030), S(780, 1170), S(612, 1170)}), c);
        s.Fill(Heart(696, 1100, 36), "#ffffff", 0, 0.9);
        a.Piece("Bag", "tote", 0, s);
    }
    {  // 3 heart purse on a chain.
        const std::string c = "#e86a92";
        Svg s = Canvas();
        s.Stroke(Smooth({{430, 494}, {540, 700}, {650, 880}}, false), "#e8c06a", 4);
        // With a size of 84 the lobes reach up to y = 861, so the left one covers the end of the
        // chain at (650, 880).
        s.Fill(Heart(664, 924, 84), c);
        s.Fill(Ellipse(646, 904, 10, 7), "#ffffff", 0, 0.6);
        a.Piece("Bag", "heart", 0, s);
    }
    {  // 4 backpack straps over the shoulders, the pack peeking out beside the body.
        const std::string c = "#f2a0b8";
        Svg s = Canvas();
        s.Fill(Smooth({S(640, 560), S(700, 566), S(712, 760), S(650, 770)}), c);
        s.Fill(Smooth({S(646, 660), S(706, 664), S(708, 730), S(652, 736)}), Shade(c, 0.9), 3);
        // The offset from x = 500 carries the sign of the side, so both straps lean outwards: 560
        // goes to 572 and 575, 440 to 428 and 425.
        for (double x : {560.0, 440.0}) s.Stroke(Smooth({{x, 496}, {x + (x - 500) * 0.2, 600}, {x + (x - 500) * 0.25, 720}}, false), Shade(c, 0.8), 12);
        a.Piece("Bag", "backpack", 0, s);
    }
    {  // 5 round straw basket bag in the hand.
        const std::string c = "#e6c27a";
        Svg s = Canvas();
        s.Stroke(Smooth({{650, 1010}, {686, 950}, {722, 1010}}, false), Shade(c, 0.7), 7);
        s.Fill(Circle(686, 1070, 64), c);
        for (double r : {22.0, 42.0}) s.Stroke(Circle(686, 1070, r), Shade(c, 0.82), 2.5);
        s.Fill(Smooth({{660, 1030}, {686, 1046}, {712, 1030}, {700, 1056}, {672, 1056}}), "#e0607e", 2.5);
        a.Piece("Bag", "basket", 0, s);
    }
    {  // 6 star clutch held at the side.
        const std::string c = "#8fb5f0";
        Svg s = Canvas();
        s.Fill(Smooth({S(640, 1000), S(740, 1000), S(744, 1060), S(636, 1060)}), c);
        s.Fill(Smooth({S(640, 1000), S(740, 1000), {690, 1036}}), Shade(c, 0.88), 3);
        // The star serves as a clasp on the tip of the flap, at the same point (690, 1036).
        s.Fill(Star4(690, 1036, 12), "#fff1b8", 2);
        a.Piece("Bag", "clutch", 0, s);
    }
}

// Gloves and over-sleeves follow the arms, from `top` down (to the fingertips for gloves).
Pts ArmPiece(double top, double bottom, double ease, bool hand) {
    // Builds a closed outline: down the outer edge of the arm, around the hand or across the cuff,
    // then up the inner edge. `ease` widens it on both sides of the arm. `top` must be above
    // `bottom`, that is the smaller number.
    Pts r;
    // Samples every 60 and then exactly at `bottom`, whatever the remainder. From 700 to 930 that
    // gives 700, 760, 820, 880 and 930.
    for (double y = top; y < bottom; y += 60) r.push_back(Pt{ArmOuterX(y) + ease, y});
    r.push_back(Pt{ArmOuterX(bottom) + ease, bottom});
    if (hand) {
        // The fingertips are fixed points that depend on neither `bottom` nor `ease`. The first is
        // at y = 962, so the callers that ask for a hand pass 930 as the bottom; a larger value
        // could fold the outline back on itself.
        for (const Pt& p : Pts{{712, 962}, {716, 1002}, {702, 1032}, {680, 1036}, {664, 1012}, {658, 976}}) r.push_back(p);
    } else {
        r.back().sharp = true;
        r.push_back(Pt{ArmInnerX(bottom) - ease, bottom + 2, true});
    }
    // Starts 40 above `bottom` to keep clear of the cuff or hand, and leaves out `top`, which the
    // next line adds. On a short piece, such as 900 to 930, the loop adds nothing.
    for (double y = bottom - 40; y > top; y -= 60) r.push_back(Pt{ArmInnerX(y) - ease, y});
    r.push_back(Pt{ArmInnerX(top) - ease, top, true});
    r.front().sharp = true;
    return r;
}

void Gloves(Atelier& a) {
    {  // 1 short lace gloves.
        const std::string c = "#f7d1dc";
        Svg s = Canvas();
        s.Shine(false);  // one variant is white
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(900, 930, 4, true)), c);
            Pts lace;
            // A zigzag of seven points across the arm, 10 wider on each side. Odd points dip to y
            // = 912, and both ends stay at 900.
            for (int i = 0; i <= 6; ++i) lace.push_back(Pt{ArmInnerX(900) - 10 + (ArmOuterX(900) - ArmInnerX(900) + 20) * i / 6.0, (i % 2) ? 912.0 : 900.0});
            // The two upper points go from the outer side to the inner one, continuing where the
            // zigzag ends, so the joined outline does not cross itself.
            v.Fill(Smooth(Join(lace, {{ArmOuterX(890) + 8, 884}, {ArmInnerX(890) - 8, 884}})), "#ffffff", 3);
            v.Stroke(Smooth({{670, 974}, {680, 996}, {678, 1012}}, false), Shade(c, 0.8), 2.5);
        });
        a.Piece("Gloves", "lace", 0, s);
    }
    {  // 2 opera gloves above the elbow.
        const std::string c = "#6a4fc2";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(700, 930, 4, true)), c);
            // A lighter streak just inside the arm's outer edge. It looks the edge up at its own
            // heights, so it keeps to the bend of the arm.
            v.Stroke(Smooth({{ArmOuterX(740) - 2, 740}, {ArmOuterX(880) - 2, 880}}, false), Shade(c, 1.3, 0.6), 4, 0.6);
        });
        a.Piece("Gloves", "opera", 0, s);
    }
    {  // 3 fingerless knit mitts.
        const std::string c = "#9fc79a";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(860, 990, 6, false)), c);
            // Seven rows from y = 870 to 966. They reach 4 past the arm while the mitt has an ease
            // of 6, so they stop just inside its edges.
            for (double yy = 870; yy < 980; yy += 16) v.Stroke(Poly({{ArmInnerX(yy) - 4, yy}, {ArmOuterX(yy) + 4, yy}}, false), Shade(c, 0.8), 2);
        });
        a.Piece("Gloves", "mitts", 0, s);
    }
    {  // 4 satin wrist gloves with a bow.
        const std::string c = "#fbe3ec";
        Svg s = Canvas();
        s.Shine(false);
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(880, 930, 5, true)), c);
            // The two loops share the point (ArmOuterX(890), 890) and spread 20 to either side of
            // the arm's outer edge.
            v.Fill(Smooth({{ArmOuterX(890), 890}, {ArmOuterX(890) + 20, 878}, {ArmOuterX(890) + 20, 902}}), "#e0607e", 2);
            v.Fill(Smooth({{ArmOuterX(890), 890}, {ArmOuterX(890) - 20, 878}, {ArmOuterX(890) - 20, 902}}), "#e0607e", 2);
        });
        a.Piece("Gloves", "satin", 0, s);
    }
    {  // 5 paw mittens.
        const std::string c = "#f6d5e2";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(880, 930, 8, true)), c);
            v.Fill(Ellipse(690, 1004, 12, 9), "#f08fb0", 0);
            // The two outer pads sit 3.6 higher than the middle one.
            for (double dx : {-12.0, 0.0, 12.0}) v.Fill(Circle(690 + dx, 984 - std::abs(dx) * 0.3, 4), "#f08fb0", 0);
        });
        a.Piece("Gloves", "paws", 0, s);
    }
}

void Oversleeves(Atelier& a) {
    {  // 1 frilled detached sleeves on the upper arm.
        const std::string c = "#f29bb5";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(580, 690, 16, false)), c);
            Pts frill;
            // The same zigzag as on the lace glove, but 24 wider than the arm on each side. The
            // sleeve has an ease of 16, so the frill flares 8 beyond it.
            for (int i = 0; i <= 6; ++i) frill.push_back(Pt{ArmInnerX(690) - 24 + (ArmOuterX(690) - ArmInnerX(690) + 48) * i / 6.0, (i % 2) ? 716.0 : 700.0});
            v.Fill(Smooth(Join(frill, {{ArmOuterX(680) + 20, 684}, {ArmInnerX(680) - 20, 684}})), Shade(c, 1.06, 0.7), 3);
            // Painted last to cover the sleeve's upper edge: it starts 4 above it and is 2 wider
            // on each side.
            v.Fill(Smooth({S(ArmInnerX(580) - 18, 576), S(ArmOuterX(580) + 18, 576), S(ArmOuterX(596) + 18, 596), S(ArmInnerX(596) - 18, 596)}), "#ffffff", 3);
        });
        a.Piece("Oversleeve", "frill", 0, s);
    }
    {  // 2 striped arm warmers on the forearm.
        const std::string c = "#f6c35c";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(780, 930, 7, false)), c);
            // Four stripes, at y = 800, 830, 860 and 890, each 12 high with 18 of the base colour
            // between them. Their 7 beyond the arm equals the sleeve's ease, so they end at its
            // edges; change both together.
            for (double y = 800; y < 920; y += 30)
                v.Fill(Smooth({S(ArmInnerX(y) - 7, y), S(ArmOuterX(y) + 7, y), S(ArmOuterX(y + 12) + 7, y + 12), S(ArmInnerX(y + 12) - 7, y + 12)}),
                       "#ffffff", 0, 0.9);
        });
        a.Piece("Oversleeve", "warmers", 0, s);
    }
    {  // 3 sheer bell sleeves from the elbow.
        const std::string c = "#b8d8f0";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            // The sleeve opens towards the hand: the outer edge stands 6 from the arm at the
            // elbow, 30 further down and 46 at the hem. The opacity of 0.8 below lets the arm show
            // through.
            const Pts bell = {S(ArmOuterX(720) + 6, 720), {ArmOuterX(850) + 30, 850}, S(ArmOuterX(930) + 46, 940), {ArmInnerX(930) - 10, 960},
                              S(ArmInnerX(930) - 40, 944), {ArmInnerX(840) - 20, 840}, S(ArmInnerX(720) - 6, 724)};
            v.Fill(Smooth(bell), c, 3, 0.8);
            v.Stroke(Smooth({{ArmOuterX(930) + 40, 936}, {ArmInnerX(930) - 12, 956}, {ArmInnerX(930) - 36, 940}}, false), "#fbfbff", 4);
        });
        a.Piece("Oversleeve", "bells", 0, s);
    }
    {  // 4 puffed ribbon armbands.
        const std::string c = "#f6c35c";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(640, 676, 10, false)), c);
            // A single loop on the outer side of the arm; Pair puts its counterpart on the outer
            // side of the other arm.
            v.Fill(Smooth({{ArmOuterX(660) + 8, 658}, {ArmOuterX(660) + 34, 640}, {ArmOuterX(660) + 34, 676}}), Shade(c, 0.9), 2.5);
        });
        a.Piece("Oversleeve", "armbands", 0, s);
    }
    {  // 5 star-print gauntlets.
        const std::string c = "#6a4fc2";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            // The outline is kept because the fill and the star print must share it; a print given
            // another path would not match the gauntlet's shape.
            const std::string g = Smooth(ArmPiece(760, 930, 8, false));
            v.Fill(g, c);
            PrintOn(v, g, Print::Stars, "#fff1b8", 0.5);
        });
        a.Piece("Oversleeve", "gauntlets", 0, s);
    }
}

}  // namespace

// Each call fills its own slot and shares nothing with the others but `a`. A new kind of accessory
// needs its function called here to reach the Atelier.
void DrawAccessories(Atelier& a) {
    Hats(a);
    Glasses(a);
    Necklaces(a);
    Earrings(a);
    Bracelets(a);
    Belts(a);
    Bags(a);
    Gloves(a);
    Oversleeves(a);
}

}  // namespace art
