/*
 * Draws fourteen hairstyles, each as a back and a front picture handed over under one name. A
 * style fills the back mass and puts strands on it, then fills the crown with its fringe and side
 * locks and adds strands, shine and extras on top. Later shapes cover earlier ones, so that order
 * has to hold. Outline helpers return points and detail helpers draw on them; both must be given
 * the same lengths, widths and fringe, or the strands miss the shape they belong to.
 */
#include "tools/artgen/Doll.hpp"

#include <algorithm>

#include <cmath>

namespace art {

namespace {

// Every style is drawn in one warm brown; the shop offers other shades by shifting hue, saturation
// and value, so shadows and shine keep their relation to the base.
const char* kHair = "#8a5a3c";
// This and kShine are fixed values, not derived from kHair, so a change of the base colour needs
// them matched by hand.
const char* kShadow = "#6d432b";
const char* kShine = "#b7825a";
// Strands and the highlight band use the cel tones of the base, so they follow every variant
// exactly as the shading of the masses does.
const Tones kTone = CelTones(kHair);

// A tapered lock from `a` (width `w`) through `b` to a point at `c`.
void Lock(Svg& svg, Pt a, Pt b, Pt c, double w, const std::string& colour, double opacity = 1.0) {
    auto normal = [](Pt p, Pt q) {
        // The lower limit on the length avoids a division by zero when two points coincide; the
        // normal is then zero and the lock has no width there.
        const double dx = q.x - p.x, dy = q.y - p.y, l = std::max(1e-6, std::hypot(dx, dy));
        return Pt{-dy / l, dx / l};
    };
    const Pt na = normal(a, b), nb = normal(a, c);
    // Half widths: a lock of w = 16 is 16 wide at the root, about 10 at b and closes to nothing at
    // c.
    const double wa = w / 2, wb = w * 0.32;
    svg.FlatFill(Smooth({S(a.x + na.x * wa, a.y + na.y * wa), {b.x + nb.x * wb, b.y + nb.y * wb}, S(c.x, c.y),
                         {b.x - nb.x * wb, b.y - nb.y * wb}, S(a.x - na.x * wa, a.y - na.y * wa)}),
                 colour, 0, opacity);
}

// The band of shine across the crown: a ribbon along a circle round (cx, cy), broken in pieces
// where strands cross it, each piece a lens so it ends soft.
void Band(Svg& svg, double cx, double cy, double r, double width, double from, double to, int pieces) {
    const double gap = 0.05;
    // Angles are in radians from straight up, growing clockwise. From -1 to 1 with five pieces and
    // four gaps of 0.05, each piece spans 0.36.
    const double span = (to - from - gap * (pieces - 1)) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const double a0 = from + i * (span + gap), a1 = a0 + span;
        Pts outer, inner;
        for (int k = 0; k <= 6; ++k) {
            const double t = a0 + (a1 - a0) * k / 6.0;
            const double w = width * std::sin(M_PI * k / 6.0) * 0.5 + 0.5;
            outer.push_back(Pt{cx + std::sin(t) * (r + w), cy - std::cos(t) * (r + w), k == 0 || k == 6});
            inner.push_back(Pt{cx + std::sin(t) * (r - w), cy - std::cos(t) * (r - w)});
        }
        inner.front().sharp = inner.back().sharp = true;
        // The inner edge is walked backwards to close the loop, without its end points, since
        // those lie only one unit from the outer ends and would blunt the tip.
        svg.FlatFill(Smooth(Join(outer, Reverse(Pts(inner.begin() + 1, inner.end() - 1)))), kTone.highlight, 0);
    }
}

enum class Bangs { Blunt, Parted, Swept, Wispy };

// Bottom edge of the fringe, right temple to left temple.
Pts BangEdge(Bangs style) {
    Pts pts;
    // Points alternate dip and tip, with tips at odd indexes, so seven tips give 15 points and
    // nine give 19. CapDetails picks its strands by this parity.
    const int tips = style == Bangs::Wispy ? 9 : 7;
    for (int i = 0; i <= tips * 2; ++i) {
        const double t = static_cast<double>(i) / (tips * 2);
        const double x = 614 - 228 * t;
        const bool tip = i % 2 == 1;
        double y = 0;
        switch (style) {
        case Bangs::Blunt: y = tip ? 246 : 226; break;
        // The fringe drops 44 towards the temples, and the three points nearest the middle are
        // lifted by 26 to open the parting: the middle tip is at 188, the temples at 234.
        case Bangs::Parted: y = (tip ? 214 : 190) + 44 * std::abs(x - 500) / 114 - (std::abs(x - 500) < 20 ? 26 : 0); break;
        // The two slopes combine to 12, so the right temple ends at 218 and the left at 206.
        case Bangs::Swept: y = (tip ? 232 : 206) + 30 * (x - 386) / 228 - 18 * (1 - t); break;
        // The sine varies the tips by up to 10 either way yet gives the same result on every call,
        // which keeps the outline and the strands in agreement.
        case Bangs::Wispy: y = (tip ? 240 + 10 * std::sin(i * 1.7) : 218); break;
        }
        Pt p{x + (tip && style == Bangs::Swept ? 10 : 0), y, tip};
        pts.push_back(p);
    }
    pts.front().sharp = true;
    pts.back().sharp = true;
    return pts;
}

// The crown and fringe with side locks of `sideLen` (y of their tips).
Pts FrontCap(Bangs bangs, double sideLen, double sideOut) {
    Pts right = {{500, 102}, {572, 108}, {626, 140}, {656, 194}, {668, 256}};
    Pts lockR;
    // Above 300 the lock gets a full outer and inner edge. For sideLen 600 it leaves the crown at
    // y = 420, comes to a point at 600 and returns by 564 and 330 to 270; the limit of 330 brings
    // the inner edge back up to the same height on all long locks.
    if (sideLen > 300) {
        lockR = {{670 + sideOut * 0.3, sideLen * 0.45 + 150}, {664 + sideOut, sideLen - 40}, S(648 + sideOut, sideLen),
                 {626 + sideOut * 0.6, sideLen - 36}, {612, std::min(sideLen - 80, 330.0)}, {606, 270}};
    } else {
        lockR = {S(656, sideLen), {628, sideLen - 30}, {612, 262}};
    }
    // The loop runs clockwise from the axis: right crown, right lock, fringe from right to left,
    // then the left side upwards. The left pieces are reversed before mirroring so they carry on
    // in that direction.
    Pts loop = Join(right, lockR);
    loop = Join(loop, BangEdge(bangs));
    Pts lockL = Mirror(Reverse(lockR));
    Pts rightL = Mirror(Reverse(right));
    loop = Join(loop, lockL);
    rightL.pop_back();  // the axis point is already the first point
    return Join(loop, rightL);
}

// Call this after the crown is filled and with the same fringe style, because the edge is computed
// again here to find the tips.
void CapDetails(Svg& svg, Bangs bangs) {
    // The fringe in strand groups: a lock from the crown down into every tip of its edge, the band
    // of shine across them, and a fine parting line between the groups.
    const Pts edge = BangEdge(bangs);
    for (size_t i = 1; i < edge.size(); i += 2) {
        const Pt tip = edge[i];
        const double side = (tip.x - 500) / 114;
        const Pt root{500 + (tip.x - 500) * 0.35, 118 + 6 * std::abs(side)};
        const Pt mid{tip.x + (tip.x - 500) * 0.08, (root.y + tip.y) / 2 + 4};
        Lock(svg, root, mid, Pt{tip.x, tip.y - 6}, 16, kTone.shadow);
    }
    // The circle's top lies at y = 152, between the roots and the fringe; drawn after the locks,
    // the shine runs over them.
    Band(svg, 500, 300, 148, 12, -1.0, 1.0, 5);
    // Takes every second dip and leaves out both ends, so seven tips get three lines and nine get
    // four.
    for (size_t i = 2; i + 1 < edge.size(); i += 4) {
        const Pt dip = edge[i];
        svg.Stroke(Smooth({{500 + (dip.x - 500) * 0.4, 150}, {dip.x + (dip.x - 500) * 0.05, (150 + dip.y) / 2}, {dip.x, dip.y - 10}}, false),
                   kTone.shadow, 2.5, 0.9);
    }
}

// Side locks that hang past the face: strands down to their tips.
void SideStrands(Svg& svg, double sideLen, double sideOut) {
    if (sideLen < 340) return;
    for (double dx : {0.0, 20.0}) {
        const Pts right = {{640 + dx * 0.5, 250}, {654 + sideOut * 0.6 + dx * 0.3, (250 + sideLen) / 2}, {646 + sideOut - dx * 0.4, sideLen - 22}};
        Lock(svg, right[0], right[1], right[2], 12, kTone.shadow);
        const Pts left = Mirror(right);
        Lock(svg, left[0], left[1], left[2], 12, kTone.shadow);
    }
}

// The length is the y of the lower corners and has to be greater than 300, where the straight run
// of the side begins; halfWidth is measured from the axis.
Pts BackShape(double length, double halfWidth, double wave, bool vCut) {
    Pts right = {{500, 94}, {582, 100}, {646, 140}, {678, 210}, {686, 300}};
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double y = 300 + (length - 300) * t;
        // The side leads from 686 to 500 + halfWidth in a straight line with the wave laid over
        // it. The wave isn't zero at the end: with wave 16 the corner moves out by about 6.6.
        const double x = 686 + (500 + halfWidth - 686) * t + wave * std::sin(t * 9.0);
        right.push_back(Pt{x, y, i == steps});
    }
    if (vCut) {
        right.push_back(Pt{500 + halfWidth * 0.5, length + 18});
        right.push_back(Pt{500, length + 34});
    } else {
        right.push_back(Pt{500 + halfWidth * 0.5, length + 6});
        right.push_back(Pt{500, length + 4});
    }
    return MirrorLoop(right);
}

void BackDetails(Svg& svg, double length, double halfWidth = 170) {
    // Strand groups down the back mass, widest where the hair shows beside the body, and on long
    // hair a second, fainter band of shine at the shoulders.
    for (double f : {0.35, 0.6, 0.82}) {
        // Roots sit at half the distance of the middle point and tips a little further out, so the
        // strands spread downwards: with halfWidth 182 the outermost right one runs from about x =
        // 575 to 664.
        for (int side : {1, -1}) {
            const double x = 500 + side * halfWidth * f;
            Lock(svg, Pt{500 + side * halfWidth * f * 0.5, 190}, Pt{x + side * 6, (190 + length) / 2},
                 Pt{x + side * halfWidth * 0.08, length - 14}, 18, kTone.shadow);
        }
    }
    if (length > 600) {
        for (int side : {1, -1}) {
            const double x = 500 + side * (halfWidth - 30);
            svg.FlatFill(Smooth({{x - 22, 540}, {x, 520}, {x + 22, 540}, {x + 18, 556}, {x, 542}, {x - 18, 556}}),
                         kTone.highlight, 0, 0.6);
        }
    }
}

void Tie(Svg& svg, double x, double y, const std::string& colour) {
    svg.Fill(Smooth({{x - 4, y}, {x - 30, y - 18}, {x - 34, y + 16}}), colour, 3);
    svg.Fill(Smooth({{x + 4, y}, {x + 30, y - 18}, {x + 34, y + 16}}), colour, 3);
    svg.Fill(Circle(x, y, 9), colour, 3);
}

// A braid: a chain of overlapping lobes from (x, y0) to (x2, y1).
void Braid(Svg& svg, double x0, double y0, double x1, double y1, double w) {
    // The count is rounded down, so a run shorter than 0.9 w draws nothing. From y = 420 to 800
    // with w = 34 it gives 12 lobes, about 34.5 apart.
    const int n = static_cast<int>((y1 - y0) / (w * 0.9));
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the first and last lobes on the two ends; the max covers a single
        // lobe, which would divide by zero.
        const double t = static_cast<double>(i) / std::max(1, n - 1);
        const double x = x0 + (x1 - x0) * t;
        const double y = y0 + (y1 - y0) * t;
        // Flipping every other lobe gives the woven look; each is 1.25 w tall, enough to overlap
        // the next in the braids drawn here.
        const double side = (i % 2 == 0) ? -1 : 1;
        svg.Fill(Smooth({{x + side * w * 0.55, y - w * 0.4}, {x + side * w * 0.1, y - w * 0.6}, {x - side * w * 0.6, y + w * 0.2},
                         {x - side * w * 0.1, y + w * 0.65}, {x + side * w * 0.5, y + w * 0.3}}),
                 kHair, 3.5);
    }
}

struct Style {
    const char* name;
    Bangs bangs;
    double sideLen;
    double sideOut;
};

void Emit(Atelier& a, const char* name, Svg& back, Svg& front) {
    a.Piece("Hair", name, 0, back);
    a.Piece("Hair", name, 1, front);
}

}  // namespace

void DrawHair(Atelier& a) {
    // 1 long and straight.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(960, 182, 0, true)), kHair, 4);
        // Takes the same length and half width as the mass above, so the strands end just inside
        // its lower edge.
        BackDetails(back, 960, 182);
        front.Fill(Smooth(FrontCap(Bangs::Blunt, 600, 4)), kHair, 4);
        CapDetails(front, Bangs::Blunt);
        SideStrands(front, 600, 4);
        Emit(a, "long", back, front);
    }
    // 2 bob.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(470, 168, 0, false)), kHair, 4);
        BackDetails(back, 470, 168);
        front.Fill(Smooth(FrontCap(Bangs::Blunt, 452, 12)), kHair, 4);
        CapDetails(front, Bangs::Blunt);
        SideStrands(front, 452, 12);
        Emit(a, "bob", back, front);
    }
    // 3 twin tails.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(420, 150, 0, false)), kHair, 4);
        BackDetails(back, 420, 150);
        const Pts tail = {{652, 196}, {716, 230}, {748, 360}, {742, 560}, {760, 760}, S(726, 960), {712, 780},
                          {690, 560}, {676, 380}, {648, 270}};
        back.Fill(Smooth(tail), kHair, 4);
        back.Fill(Smooth(Mirror(tail)), kHair, 4);
        back.Stroke(Smooth({{690, 300}, {712, 520}, {728, 800}}, false), kShadow, 3, 0.6);
        back.Stroke(Smooth(Mirror({{690, 300}, {712, 520}, {728, 800}}), false), kShadow, 3, 0.6);
        front.Fill(Smooth(FrontCap(Bangs::Parted, 420, 0)), kHair, 4);
        CapDetails(front, Bangs::Parted);
        SideStrands(front, 420, 0);
        Tie(front, 664, 214, "#ef6f8e");
        Tie(front, 336, 214, "#ef6f8e");
        Emit(a, "twintails", back, front);
    }
    // 4 high ponytail.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(400, 150, 0, false)), kHair, 4);
        BackDetails(back, 400, 150);
        const Pts tail = {{560, 70}, {640, 50}, {720, 110}, {744, 260}, {730, 480}, {742, 640}, S(704, 800),
                          {700, 620}, {688, 420}, {676, 250}, {620, 140}};
        back.Fill(Smooth(tail), kHair, 4);
        back.Stroke(Smooth({{660, 120}, {712, 280}, {712, 560}, {716, 720}}, false), kShadow, 3, 0.6);
        front.Fill(Smooth(FrontCap(Bangs::Swept, 400, 0)), kHair, 4);
        CapDetails(front, Bangs::Swept);
        SideStrands(front, 400, 0);
        front.Fill(Ellipse(586, 92, 26, 18), "#5fb5c9", 3);
        Emit(a, "ponytail", back, front);
    }
    // 5 top bun.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(380, 150, 0, false)), kHair, 4);
        BackDetails(back, 380, 150);
        // The bun reaches down to y = 132 while the crown starts at 102 in the front picture, so
        // its base is tucked behind the hair.
        back.Fill(Circle(500, 70, 62), kHair, 4);
        back.Stroke(Smooth({{452, 60}, {490, 30}, {540, 44}, {552, 80}}, false), kShadow, 3, 0.6);
        back.Stroke(Smooth({{460, 92}, {500, 56}, {536, 92}}, false), kShine, 5, 0.8);
        front.Fill(Smooth(FrontCap(Bangs::Wispy, 360, 0)), kHair, 4);
        CapDetails(front, Bangs::Wispy);
        SideStrands(front, 360, 0);
        // Tendrils by the ears.
        front.Stroke(Smooth({{622, 260}, {640, 340}, {628, 420}, {642, 470}}, false), kHair, 7);
        front.Stroke(Smooth(Mirror({{622, 260}, {640, 340}, {628, 420}, {642, 470}}), false), kHair, 7);
        Emit(a, "bun", back, front);
    }
    // 6 long waves.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(1000, 200, 16, false)), kHair, 4);
        BackDetails(back, 1000, 200);
        Pts cap = FrontCap(Bangs::Parted, 660, 18);
        front.Fill(Smooth(cap), kHair, 4);
        CapDetails(front, Bangs::Parted);
        SideStrands(front, 660, 18);
        // The crown outline takes no wave, so these S-shaped strokes carry the waves of the back
        // into the side locks.
        front.Stroke(Smooth({{648, 420}, {668, 500}, {644, 580}, {664, 640}}, false), kShadow, 3, 0.6);
        front.Stroke(Smooth(Mirror({{648, 420}, {668, 500}, {644, 580}, {664, 640}}), false), kShadow, 3, 0.6);
        Emit(a, "waves", back, front);
    }
    // 7 pixie.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(360, 150, 0, true)), kHair, 4);
        BackDetails(back, 360, 150);
        // At 300 the side lock takes the short form and SideStrands draws nothing; the two tufts
        // below fill in beside the face.
        front.Fill(Smooth(FrontCap(Bangs::Swept, 300, 0)), kHair, 4);
        CapDetails(front, Bangs::Swept);
        SideStrands(front, 300, 0);
        front.Fill(Smooth({S(664, 250), {676, 290}, S(660, 330), {640, 290}}), kHair, 3.5);
        front.Fill(Smooth(Mirror({S(664, 250), {676, 290}, S(660, 330), {640, 290}})), kHair, 3.5);
        Emit(a, "pixie", back, front);
    }
    // 8 braids.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(430, 156, 0, false)), kHair, 4);
        BackDetails(back, 430, 156);
        front.Fill(Smooth(FrontCap(Bangs::Blunt, 420, 6)), kHair, 4);
        CapDetails(front, Bangs::Blunt);
        SideStrands(front, 420, 6);
        // The braids start at the tips of the side locks, y = 420, and are drawn over them; the
        // ties at 820 then hide the end of the last lobe.
        Braid(front, 640, 420, 652, 800, 34);
        Braid(front, 360, 420, 348, 800, 34);
        Tie(front, 652, 820, "#f2c94c");
        Tie(front, 348, 820, "#f2c94c");
        Emit(a, "braids", back, front);
    }
    // 9 side ponytail over the right shoulder.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(420, 150, 0, false)), kHair, 4);
        BackDetails(back, 420, 150);
        const Pts tail = {{640, 230}, {700, 290}, {716, 420}, {700, 560}, {712, 700}, S(680, 820), {668, 700}, {664, 560}, {660, 420}, {630, 300}};
        front.Fill(Smooth(FrontCap(Bangs::Swept, 380, 0)), kHair, 4);
        CapDetails(front, Bangs::Swept);
        // The tail belongs to the front picture and follows the crown, so it falls over the
        // shoulder; the tie comes last to cover its root.
        front.Fill(Smooth(tail), kHair, 4);
        Lock(front, Pt{662, 300}, Pt{690, 520}, Pt{684, 790}, 16, kTone.shadow);
        Lock(front, Pt{646, 320}, Pt{672, 520}, Pt{672, 720}, 10, kTone.highlight);
        Tie(front, 652, 262, "#7fb3d5");
        Emit(a, "sidepony", back, front);
    }
    // 10 space buns.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(400, 150, 0, false)), kHair, 4);
        BackDetails(back, 400, 150);
        // Both buns lie 108 from the axis, but the shine isn't mirrored: it sits on the left of
        // each, as from one light.
        for (double x : {392.0, 608.0}) {
            back.Fill(Circle(x, 96, 56), kHair, 4);
            back.Stroke(Smooth({{x - 34, 86}, {x, 56}, {x + 30, 80}}, false), kTone.shadow, 3, 0.8);
            back.FlatFill(Smooth({{x - 30, 74}, {x - 6, 58}, {x + 14, 62}, {x - 4, 70}}), kTone.highlight, 0, 0.9);
        }
        front.Fill(Smooth(FrontCap(Bangs::Parted, 380, 0)), kHair, 4);
        CapDetails(front, Bangs::Parted);
        SideStrands(front, 380, 0);
        Emit(a, "spacebuns", back, front);
    }
    // 11 princess cut: long and straight, side locks cut square at the chin.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(1020, 190, 0, false)), kHair, 4);
        BackDetails(back, 1020, 190);
        front.Fill(Smooth(FrontCap(Bangs::Blunt, 420, 10)), kHair, 4);
        CapDetails(front, Bangs::Blunt);
        SideStrands(front, 420, 10);
        Emit(a, "hime", back, front);
    }
    // 12 shoulder curls.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(620, 220, 22, false)), kHair, 4);
        BackDetails(back, 620, 220);
        for (int i = 0; i < 6; ++i) {
            const double y = 420 + i * 40;
            back.Fill(Circle(700 + (i % 2) * 16, y, 30), kHair, 3.5);
            back.Fill(Circle(300 - (i % 2) * 16, y, 30), kHair, 3.5);
        }
        front.Fill(Smooth(FrontCap(Bangs::Wispy, 480, 20)), kHair, 4);
        CapDetails(front, Bangs::Wispy);
        // Three curls cover each side lock, the last reaching y = 494, past the lock's tip at 480,
        // so no strands are drawn there.
        for (double y : {360.0, 420.0, 470.0}) {
            front.Fill(Circle(668, y, 24), kHair, 3.5);
            front.Fill(Circle(332, y, 24), kHair, 3.5);
        }
        Emit(a, "curls", back, front);
    }
    // 13 one long braid over the shoulder.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(440, 156, 0, false)), kHair, 4);
        BackDetails(back, 440, 156);
        front.Fill(Smooth(FrontCap(Bangs::Parted, 400, 0)), kHair, 4);
        CapDetails(front, Bangs::Parted);
        Braid(front, 636, 380, 600, 900, 40);
        Tie(front, 600, 920, "#f29bb5");
        Emit(a, "longbraid", back, front);
    }
    // 14 layered medium cut with flicked ends.
    {
        Svg back = Canvas(), front = Canvas();
        back.Fill(Smooth(BackShape(560, 196, 8, true)), kHair, 4);
        BackDetails(back, 560, 196);
        for (int side : {1, -1}) {
            // Multiplying by side mirrors the flick, whose tip lies 232 from the axis, beyond the
            // half width of 196. The factors are doubles because braces reject the narrowing of a
            // non-constant int.
            const Pts flick = {{500 + side * 180.0, 500}, {500 + side * 222.0, 560}, S(500 + side * 232.0, 600), {500 + side * 190.0, 580}};
            back.Fill(Smooth(flick), kHair, 3.5);
        }
        front.Fill(Smooth(FrontCap(Bangs::Swept, 520, 14)), kHair, 4);
        CapDetails(front, Bangs::Swept);
        SideStrands(front, 520, 14);
        Emit(a, "layered", back, front);
    }
}

}  // namespace art
