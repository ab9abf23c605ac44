/*
 * Draws the doll's face pieces as vector art: eyes, brows, lashes, liner, shadow, blush and lips.
 * DrawFaces holds the designs and calls one drawing function per design; each of those makes its
 * own canvas, builds outlines from points around the doll's anchor constants and hands the result
 * to the Atelier under a slot and a name. Paired features are written in right-eye coordinates and
 * mirrored about x = 500 by BothSides, while the mouth is centred on that axis. Lashes, liner and
 * closed eyes take their lid line from UpperLid, so a change there moves them all.
 */
#include "tools/artgen/Doll.hpp"

#include <fmt/format.h>

namespace art {

namespace {

using namespace doll;

// The right eye's lids (viewer's right, outer corner at +x); the left eye is their mirror.
struct EyeShape {
    // Scales the height of the three middle points of the upper lid; the corners and the lower lid
    // stay put. At 0.7 the peak drops from 30 to 21 above kEyeY.
    double open = 1.0;   // 1 round, lower for a sleepy lid
    // A negative value lowers the corner instead: -2 puts it 4 above kEyeY rather than 6.
    double lift = 0.0;   // outer corner raised (cat eye)
    double width = 1.0;
};

// Five points from the inner corner to the outer, with y growing downwards. Order and count
// matter: ClosedEye reads points 0, 2 and 4, and Eyeliner extends the last one. The point beside
// the outer corner takes half the lift, so a lift of 8 raises the corner by 8 and its neighbour by
// 4, and the lid bends gradually.
Pts UpperLid(const EyeShape& e) {
    const double cx = 500 + kEyeDx, y = kEyeY;
    const double w = e.width;
    return {{cx - 34 * w, y + 4}, {cx - 20 * w, y - 20 * e.open}, {cx + 2 * w, y - 30 * e.open},
            {cx + 24 * w, y - 24 * e.open - e.lift * 0.5}, {cx + 38 * w, y - 6 - e.lift}};
}

// Runs back from the outer corner to the inner one. Its first and last points must equal the ends
// of UpperLid, because EyeLoop drops them as duplicates.
Pts LowerLid(const EyeShape& e) {
    const double cx = 500 + kEyeDx, y = kEyeY;
    const double w = e.width;
    return {{cx + 38 * w, y - 6 - e.lift}, {cx + 28 * w, y + 16}, {cx + 4 * w, y + 26}, {cx - 20 * w, y + 20},
            {cx - 34 * w, y + 4}};
}

Pts EyeLoop(const EyeShape& e) {
    Pts up = UpperLid(e), low = LowerLid(e);
    // The corners are marked before the copy, so both carry the sharp flag into the loop that
    // Smooth receives.
    up.back().sharp = true;
    up.front().sharp = true;
    Pts loop = up;
    // The ends of the lower lid are already in the loop from the upper one, so only its three
    // inner points are added: 5 + 3 gives 8 with no repeats.
    loop.insert(loop.end(), low.begin() + 1, low.end() - 1);
    return loop;
}

// Draws `draw` once for the right eye and once mirrored for the left.
template <typename F>
void BothSides(Svg& svg, F draw) {
    // Both passes use the same coordinates; the flag only tells `draw` which pass it is in.
    // Whatever `draw` opens it must also close, or the Close below would end the wrong group.
    draw(svg, false);
    // Sends x to 1000 - x, so a point at 600 lands at 400.
    svg.Open("transform=\"translate(1000,0) scale(-1,1)\"");
    draw(svg, true);
    svg.Close();
}

// Closed shuts both eyes, Wink only the mirrored left one.
enum class Lids { Open, Closed, Wink };

// The last two members have defaults, so an entry that stops after `star` gets open lids and a
// full-size iris.
struct EyeDesign {
    const char* name;
    EyeShape shape;
    const char* iris;
    bool star;
    Lids lids = Lids::Open;
    double irisScale = 1.0;  // a small iris in the white reads as surprise
};

// A closed eye is its upper lid alone, so every lash and liner item lies on it as on an open eye;
// a soft lower arc is the cheek pushed up by the smile.
void ClosedEye(Svg& s, const EyeShape& shape) {
    const Pts lid = UpperLid(shape);
    s.Stroke(Smooth(lid, false), "#3b2622", 6);
    // Starts 14 units in from the inner corner and ends 12 short of the outer one, so at width 1
    // it runs from 20 left of the eye's centre to 26 right of it.
    s.Stroke(Smooth({{lid[0].x + 14, kEyeY + 20}, {lid[2].x, kEyeY + 26}, {lid[4].x - 12, kEyeY + 18}}, false), "#c98a7e", 2.5, 0.7);
}

void Eyes(Atelier& a, const EyeDesign& d) {
    Svg svg = Canvas();
    svg.Cel(false);  // face pieces are baked at 4x and shaded by hand
    const double cx = 500 + kEyeDx, y = kEyeY;
    const std::string loop = Smooth(EyeLoop(d.shape));
    // The clip is stated once, in right-eye coordinates. SVG's default clip units are read in the
    // space of the element that uses them, so the mirrored pass gets a mirrored clip. The fixed id
    // is enough because each design has its own canvas.
    svg.Def("<clipPath id=\"eye\"><path d=\"" + loop + "\"/></clipPath>");
    BothSides(svg, [&](Svg& s, bool left) {
        // This exit comes before the clip group is opened, so the groups stay balanced. A wink
        // passes this test on the first pass and draws its right eye open.
        if (d.lids == Lids::Closed || (d.lids == Lids::Wink && left)) {
            ClosedEye(s, d.shape);
            return;
        }
        // Scales the iris, pupil and round highlights, offsets included, about (cx, y). At 1 the
        // iris reaches from 26 above y to 30 below, and the lower lid cuts it off; at 0.72 it
        // reaches from about 19 above to 22 below, so white shows all round.
        const double k = d.irisScale;
        s.Fill(loop, "#fffdfb", 0);
        s.Open("clip-path=\"url(#eye)\"");
        s.Fill(Ellipse(cx, y + 2 * k, 23 * d.shape.width * k, 28 * k), d.iris, 2.5);
        s.Fill(Ellipse(cx, y - 12 * k, 23 * d.shape.width * k, 14 * k), Shade(d.iris, 0.6), 0, 0.6);
        s.Fill(Ellipse(cx, y + 4 * k, 11 * k, 14 * k), Shade(d.iris, 0.35, 1.2), 0);
        s.Fill(Ellipse(cx, y + 16 * k, 14 * k, 7 * k), Shade(d.iris, 1.35, 0.7), 0, 0.7);
        // The star has fixed coordinates and ignores irisScale; the designs that use it all have a
        // full-size iris.
        if (d.star) {
            s.Fill(Poly({{cx - 10, y - 18}, {cx - 6, y - 9}, {cx + 3, y - 8}, {cx - 4, y - 2}, {cx - 1, y + 7},
                         {cx - 10, y + 2}, {cx - 19, y + 7}, {cx - 16, y - 2}, {cx - 23, y - 8}, {cx - 14, y - 9}}),
                   "#ffffff", 0);
        } else {
            s.Fill(Ellipse(cx - 9 * k, y - 9 * k, 8 * k, 9 * k), "#ffffff", 0);
        }
        s.Fill(Circle(cx + 10 * k, y + 12 * k, 4 * k), "#ffffff", 0, 0.9);
        s.Close();
        // The lid lines follow once the clip group is closed; inside it, the outer half of each
        // line would be cut away.
        s.Stroke(Smooth(UpperLid(d.shape), false), "#3b2622", 5.5);
        s.Stroke(Smooth({LowerLid(d.shape)[1], LowerLid(d.shape)[2], LowerLid(d.shape)[3]}, false), "#7a4a40", 2.2, 0.8);
    });
    a.Piece("Eyes", d.name, 0, svg);
}

// `rightBrow` is the centre line from the nose side outwards. It needs at least two points, since
// t divides by the size minus one.
void Eyebrows(Atelier& a, const char* name, const Pts& rightBrow, double thick, const char* colour) {
    Svg svg = Canvas();
    svg.Cel(false);  // face pieces are baked at 4x and shaded by hand
    BothSides(svg, [&](Svg& s, bool) {
        Pts top = rightBrow, bottom;
        for (size_t i = 0; i < rightBrow.size(); ++i) {
            const double t = static_cast<double>(i) / (rightBrow.size() - 1);
            // Tapers from full thickness to 35 percent at the outer end. With four points and a
            // thickness of 9 the widths are 9, 7.05, 5.1 and 3.15.
            const double w = thick * (1.0 - 0.65 * t);
            top[i].y -= w / 2;
            bottom.push_back(Pt{rightBrow[i].x, rightBrow[i].y + w / 2});
        }
        // The lower edge is reversed so that the outline goes out along the top and comes back
        // underneath; in its original order the two edges would cross.
        s.Fill(Smooth(Join(top, Reverse(bottom))), colour, 1.5);
    });
    a.Piece("Eyebrow", name, 0, svg);
}

void Eyelashes(Atelier& a, const char* name, int count, double length, bool lower) {
    Svg svg = Canvas();
    svg.Cel(false);  // face pieces are baked at 4x and shaded by hand
    // Lashes are fitted to the default eye shape, whatever eye they are worn with.
    const EyeShape e;
    const Pts lid = UpperLid(e);
    BothSides(svg, [&](Svg& s, bool) {
        for (int i = 0; i < count; ++i) {
            // Spreads the lashes over the outer 45 percent of the lid: three of them sit at 0.55,
            // 0.775 and 1. The max keeps a single lash from dividing by zero.
            const double t = 0.55 + 0.45 * i / std::max(1, count - 1);
            // The lid is 72 units wide and starts 34 left of the eye's centre, so t = 1 falls on
            // the outer corner.
            const double x = 500 + kEyeDx - 34 + 72 * t;
            // A parabola stands in for the lid's curve: the roots lie about 26 above kEyeY at t =
            // 0.55 and about 2 above it at t = 1.
            const double yb = kEyeY - 30 + 26 * (t - 0.3) * (t - 0.3) * 2.2;
            // Negative angles point up because y grows downwards. The lashes flatten towards the
            // corner, from about -0.6 radians to -0.1.
            const double ang = -1.2 + 1.1 * t;
            const double ex = x + std::cos(ang) * length, ey = yb + std::sin(ang) * length;
            s.Fill(Smooth({S(x - 3, yb + 2), {(x + ex) / 2, (yb + ey) / 2 - 2}, S(ex, ey), S(x + 3, yb + 3)}), "#2f1d1b", 0);
        }
        s.Stroke(Smooth(lid, false), "#2f1d1b", 4);
        if (lower) {
            // Each lower lash starts 3 units higher than the one before, following the lower lid
            // as it climbs to the outer corner.
            for (int i = 0; i < 3; ++i) {
                const double x = 500 + kEyeDx + 10 + 10 * i;
                s.Stroke(Poly({{x, kEyeY + 22 - 3 * i}, {x + 4, kEyeY + 32 - 3 * i}}, false), "#2f1d1b", 2.5);
            }
        }
    });
    a.Piece("Eyelash", name, 0, svg);
}

// The liner is a closed shape rather than a stroke, which lets it end in a pointed wing. `width`
// is its thickness along the lid and `wing` how far the tip reaches past the outer corner.
void Eyeliner(Atelier& a, const char* name, double width, double wing) {
    Svg svg = Canvas();
    svg.Cel(false);  // face pieces are baked at 4x and shaded by hand
    const EyeShape e;
    Pts lid = UpperLid(e);
    BothSides(svg, [&](Svg& s, bool) {
        Pts top = lid;
        // The tip rises by 0.55 of its reach, so a wing of 26 climbs 14.3.
        const Pt tip{lid.back().x + wing, lid.back().y - wing * 0.55, true};
        top.push_back(tip);
        Pts under;
        // The way back starts at the outer corner and leaves out the tip, so the wing narrows to a
        // point. The edge drops by half the width along the lid but only 0.3 of it at the corner,
        // where the wing begins.
        for (auto it = lid.rbegin(); it != lid.rend(); ++it) under.push_back(Pt{it->x, it->y + width * (it == lid.rbegin() ? 0.3 : 0.5)});
        s.Fill(Smooth(Join(Offset(top, 0, -width * 0.5), under)), "#221514", 0);
    });
    a.Piece("Eyeliner", name, 0, svg);
}

void Eyeshadow(Atelier& a, const char* name, const char* colour, bool shimmer) {
    Svg svg = Canvas();
    svg.Cel(false);  // face pieces are baked at 4x and shaded by hand
    const double cx = 500 + kEyeDx, y = kEyeY;
    BothSides(svg, [&](Svg& s, bool) {
        // Five points arch over the lid and three return close to the default lid line, leaving
        // the eye itself uncovered. The second, smaller shape deepens the colour near the lid.
        s.Fill(Smooth({{cx - 36, y - 2}, {cx - 24, y - 36}, {cx + 4, y - 48}, {cx + 32, y - 40}, {cx + 48, y - 12},
                       {cx + 38, y - 6}, {cx + 2, y - 28}, {cx - 22, y - 20}}),
               colour, 0, 0.62);
        s.Fill(Smooth({{cx - 30, y - 4}, {cx - 18, y - 28}, {cx + 4, y - 36}, {cx + 28, y - 30}, {cx + 42, y - 10},
                       {cx + 4, y - 26}}),
               Shade(colour, 0.85, 1.2), 0, 0.5);
        if (shimmer) {
            // Five dots, 12 apart, alternating between 38 and 32 above the eye's centre line.
            for (int i = 0; i < 5; ++i) s.Fill(Circle(cx - 20 + 12 * i, y - 38 + (i % 2) * 6, 2.2), "#fffbe8", 0, 0.95);
        }
    });
    a.Piece("Eyeshadow", name, 0, svg);
}

void Blusher(Atelier& a, const char* name, const char* colour, int style) {
    Svg svg = Canvas();
    svg.Cel(false);  // face pieces are baked at 4x and shaded by hand
    BothSides(svg, [&](Svg& s, bool) {
        const double cx = 500 + kCheekDx, cy = kCheekY;
        if (style == 0) {
            // Two translucent ellipses fake a soft edge: the rim shows at 0.55, and where they
            // overlap the cover is 1 - 0.45 * 0.6 = 0.73.
            s.Fill(Ellipse(cx, cy, 34, 18), colour, 0, 0.55);
            s.Fill(Ellipse(cx, cy, 22, 11), colour, 0, 0.4);
        } else if (style == 1) {
            s.Fill(Smooth({{cx - 40, cy + 10}, {cx - 6, cy - 20}, {cx + 40, cy - 26}, {cx + 20, cy + 6}}), colour, 0, 0.5);
        } else if (style == 2) {
            for (int i = 0; i < 3; ++i) {
                const double x = cx - 18 + 16 * i;
                s.Stroke(Poly({{x + 6, cy - 12}, {x - 6, cy + 12}}, false), Shade(colour, 0.85, 1.2), 4, 0.8);
            }
            // The pale ellipse is laid over the strokes, so it tints them as well as the skin.
            s.Fill(Ellipse(cx, cy, 32, 16), colour, 0, 0.35);
        } else {
            // Any style other than 0, 1 or 2 ends up here.
            s.Fill(Ellipse(cx, cy, 32, 17), colour, 0, 0.5);
            // Eight points alternate between a tip at distance r and a notch a quarter of r along
            // both axes, which gives four slim rays.
            auto star = [&](double x, double y, double r) {
                s.Fill(Poly({{x, y - r}, {x + r * 0.25, y - r * 0.25}, {x + r, y}, {x + r * 0.25, y + r * 0.25}, {x, y + r},
                             {x - r * 0.25, y + r * 0.25}, {x - r, y}, {x - r * 0.25, y - r * 0.25}}),
                       "#fffaf0", 0);
            };
            star(cx + 14, cy - 8, 9);
            star(cx - 12, cy + 6, 5);
        }
    });
    a.Piece("Blusher", name, 0, svg);
}

// `w` is half the mouth's width, so 16 makes lips 32 wide. A heart has a fixed size and ignores
// it.
void Lips(Atelier& a, const char* name, const char* colour, double w, bool gloss, bool heart) {
    Svg svg = Canvas();
    svg.Cel(false);  // face pieces are baked at 4x and shaded by hand
    const double cx = 500, y = kMouthY;
    if (heart) {
        svg.Fill(Smooth({S(cx, y - 4), {cx + 10, y - 12}, {cx + 22, y - 8}, {cx + 20, y + 4}, S(cx, y + 18),
                         {cx - 20, y + 4}, {cx - 22, y - 8}, {cx - 10, y - 12}}),
                 colour, 2.5);
    } else {
        // Both lips share the corners and the middle point at y + 1, so no skin shows between
        // them. The lower lip is filled first, and the seam drawn last covers the join.
        const Pts upper = {S(cx - w, y), {cx - w * 0.55, y - 9}, {cx - w * 0.2, y - 11}, S(cx, y - 7), {cx + w * 0.2, y - 11},
                           {cx + w * 0.55, y - 9}, S(cx + w, y), {cx, y + 1}};
        const Pts lower = {S(cx - w, y), {cx, y + 1}, S(cx + w, y), {cx + w * 0.6, y + 11}, {cx, y + 16}, {cx - w * 0.6, y + 11}};
        svg.Fill(Smooth(lower), colour, 2.5);
        svg.Fill(Smooth(upper), Shade(colour, 0.88), 2.5);
        svg.Stroke(Smooth({{cx - w + 2, y}, {cx, y + 2}, {cx + w - 2, y}}, false), Shade(colour, 0.6, 1.2), 2.5);
    }
    // The shine sits on the lower lip, right of centre; a heart gets it even with `gloss` off.
    if (gloss || heart) svg.Fill(Ellipse(cx + 6, y + 8, 7, 3), "#ffffff", 0, 0.75);
    a.Piece("Lipstick", name, 0, svg);
}

enum class Mouth { Smile, Laugh, Oh, Pout };

// Lips that carry an expression; natural colours, so they suit the first-run face.
void Expression(Atelier& a, const char* name, const char* colour, Mouth m) {
    Svg svg = Canvas();
    svg.Cel(false);  // face pieces are baked at 4x and shaded by hand
    const double cx = 500, y = kMouthY;
    const std::string line = Shade(colour, 0.6, 1.2);
    switch (m) {
    case Mouth::Smile: {
        // The corners lift; the lower lip is a crescent under a fine upper lip.
        const Pts lower = {S(cx - 22, y - 6), {cx, y + 3}, S(cx + 22, y - 6), {cx + 14, y + 9}, {cx, y + 14}, {cx - 14, y + 9}};
        const Pts upper = {S(cx - 22, y - 6), {cx - 11, y - 4}, S(cx, y - 3), {cx + 11, y - 4}, S(cx + 22, y - 6), {cx, y + 3}};
        svg.Fill(Smooth(lower), colour, 2.5);
        svg.Fill(Smooth(upper), Shade(colour, 0.88), 2.5);
        svg.Stroke(Smooth({{cx - 22, y - 6}, {cx, y + 3}, {cx + 22, y - 6}}, false), line, 2.5);
        svg.Stroke(Smooth({{cx - 27, y - 10}, {cx - 22, y - 6}, {cx - 24, y - 1}}, false), line, 2, 0.7);
        svg.Stroke(Smooth({{cx + 27, y - 10}, {cx + 22, y - 6}, {cx + 24, y - 1}}, false), line, 2, 0.7);
        break;
    }
    case Mouth::Laugh: {
        // Wide open: the top edge nearly straight, the bottom a deep curve; teeth and tongue inside.
        const Pts open = {S(cx - 26, y - 6), {cx - 10, y - 3}, {cx + 10, y - 3}, S(cx + 26, y - 6), {cx + 18, y + 14},
                          {cx, y + 24}, {cx - 18, y + 14}};
        const std::string mouth = Smooth(open);
        svg.Def("<clipPath id=\"mouth\"><path d=\"" + mouth + "\"/></clipPath>");
        svg.FlatFill(mouth, "#8a3442", 0);
        svg.Open("clip-path=\"url(#mouth)\"");
        // Tongue and teeth are drawn larger than the opening and trimmed by the clip. The tongue
        // reaches from 13 to 35 below y but the mouth ends at about 24, so only its upper part
        // shows.
        svg.FlatFill(Ellipse(cx, y + 24, 17, 11), "#f07f8c", 0);
        svg.FlatFill(Smooth({S(cx - 24, y - 8), S(cx + 24, y - 8), {cx + 16, y + 2}, {cx - 16, y + 2}}), "#fffdfb", 0);
        svg.Close();
        // Stroked outside the clip group so that the lip keeps its full width and covers the
        // clipped edges.
        svg.Stroke(mouth, colour, 3.5);
        svg.Stroke(Smooth({{cx - 31, y - 11}, {cx - 26, y - 6}, {cx - 28, y}}, false), line, 2, 0.7);
        svg.Stroke(Smooth({{cx + 31, y - 11}, {cx + 26, y - 6}, {cx + 28, y}}, false), line, 2, 0.7);
        break;
    }
    case Mouth::Oh: {
        // A round "oh", wide enough to cover the quiet mouth line of the face.
        svg.FlatFill(Ellipse(cx, y + 5, 17, 14), colour, 0);
        // The opening sits 1 lower than the lips, which leaves them 6 thick above, 4 below and 7
        // at the sides. The tongue fits inside it, so no clip is needed.
        svg.FlatFill(Ellipse(cx, y + 6, 10, 9), "#8a3442", 0);
        svg.FlatFill(Ellipse(cx, y + 11, 6, 3.5), "#f07f8c", 0);
        svg.Stroke(Ellipse(cx, y + 5, 17, 14), line, 2.5);
        break;
    }
    case Mouth::Pout: {
        // Pushed forward: full round lips gathered to the middle, the upper lip's bow raised.
        const Pts upper = {S(cx - 17, y + 1), {cx - 10, y - 9}, {cx - 4, y - 11}, S(cx, y - 6), {cx + 4, y - 11},
                           {cx + 10, y - 9}, S(cx + 17, y + 1), {cx, y + 2}};
        const Pts lower = {S(cx - 17, y + 1), {cx, y + 2}, S(cx + 17, y + 1), {cx + 12, y + 15}, {cx, y + 20}, {cx - 12, y + 15}};
        svg.FlatFill(Smooth(lower), colour, 2.5);
        svg.FlatFill(Smooth(upper), Shade(colour, 0.88), 2.5);
        svg.Stroke(Smooth({{cx - 15, y + 1}, {cx - 5, y + 4}, {cx + 5, y + 4}, {cx + 15, y + 1}}, false), line, 2.5);
        // Three creases in the lower lip, fanning out slightly: the outer ones go from 7 to 8.4
        // off centre.
        for (double dx : {-7.0, 0.0, 7.0}) svg.Stroke(Poly({{cx + dx, y + 7}, {cx + dx * 1.2, y + 13}}, false), line, 1.5, 0.6);
        svg.FlatFill(Ellipse(cx + 5, y + 12, 5, 2.5), "#ffffff", 0, 0.7);
        break;
    }
    }
    a.Piece("Lipstick", name, 0, svg);
}

}  // namespace

void DrawFaces(Atelier& a) {
    // The shape is given as open, lift and width.
    const EyeDesign eyes[] = {
        {"hazel", {1.0, 0, 1.0}, "#8a5a3c", false},   {"sky", {1.05, 0, 1.0}, "#4d8fd6", false},
        {"emerald", {0.85, 4, 1.05}, "#3f9b6e", false}, {"violet", {1.0, 0, 1.0}, "#8a64c8", true},
        {"honey", {0.7, -2, 1.05}, "#c08a2e", false},   {"rose", {0.95, 8, 1.0}, "#d2607e", true},
    };
    for (const EyeDesign& e : eyes) Eyes(a, e);
    // Eyes of feeling: laughing shut, a wink, wide in surprise.
    Eyes(a, EyeDesign{"laughing", {1.0, 0, 1.0}, "#8a5a3c", false, Lids::Closed});
    Eyes(a, EyeDesign{"wink", {1.0, 0, 1.0}, "#8a5a3c", false, Lids::Wink});
    Eyes(a, EyeDesign{"surprised", {1.0, 0, 1.0}, "#8a5a3c", false, Lids::Open, 0.72});
    Eyes(a, EyeDesign{"winkblue", {1.05, 0, 1.0}, "#4d8fd6", true, Lids::Wink});
    Eyes(a, EyeDesign{"sleepy", {0.7, 0, 1.0}, "#6b8fb0", false});
    Eyes(a, EyeDesign{"amber", {1.0, 4, 1.0}, "#d89a3a", true});

    const double bx = 500 + kEyeDx;
    // Points run from the nose side outwards, because Eyebrows thins the brow in that direction.
    Eyebrows(a, "soft", {{bx - 30, kBrowY + 6}, {bx - 4, kBrowY - 4}, {bx + 20, kBrowY - 4}, {bx + 36, kBrowY + 4}}, 9, "#7a5040");
    Eyebrows(a, "straight", {{bx - 32, kBrowY + 2}, {bx - 4, kBrowY}, {bx + 20, kBrowY}, {bx + 36, kBrowY + 4}}, 10, "#5e3c30");
    Eyebrows(a, "arched", {{bx - 30, kBrowY + 8}, {bx - 8, kBrowY - 8}, {bx + 16, kBrowY - 10}, {bx + 36, kBrowY + 2}}, 8, "#6b4536");
    Eyebrows(a, "bold", {{bx - 32, kBrowY + 4}, {bx - 6, kBrowY - 6}, {bx + 18, kBrowY - 6}, {bx + 38, kBrowY + 4}}, 14, "#4a2e24");
    // Brows of feeling: lifted high in surprise, cheerful and round, worried (inner ends up) for a pout.
    Eyebrows(a, "raised", {{bx - 30, kBrowY - 6}, {bx - 8, kBrowY - 22}, {bx + 16, kBrowY - 22}, {bx + 36, kBrowY - 8}}, 8, "#7a5040");
    Eyebrows(a, "cheerful", {{bx - 30, kBrowY + 2}, {bx - 6, kBrowY - 10}, {bx + 18, kBrowY - 10}, {bx + 36, kBrowY}}, 9, "#7a5040");
    Eyebrows(a, "worried", {{bx - 30, kBrowY - 8}, {bx - 8, kBrowY - 4}, {bx + 16, kBrowY + 2}, {bx + 36, kBrowY + 10}}, 9, "#7a5040");
    // The reverse of "worried": y grows downwards, so +12 pulls the inner end low and -6 lifts the
    // outer one.
    Eyebrows(a, "cross", {{bx - 30, kBrowY + 12}, {bx - 8, kBrowY + 4}, {bx + 16, kBrowY - 2}, {bx + 36, kBrowY - 6}}, 11, "#5e3c30");

    // Arguments are the number of lashes, their length and whether lower ones are added.
    Eyelashes(a, "natural", 3, 12, false);
    Eyelashes(a, "flutter", 4, 18, true);
    Eyelashes(a, "doll", 5, 24, true);
    Eyelashes(a, "wispy", 6, 14, false);
    Eyelashes(a, "bottom", 3, 10, true);
    Eyelashes(a, "glam", 7, 28, true);

    Eyeliner(a, "fine", 4, 6);
    Eyeliner(a, "winged", 6, 16);
    Eyeliner(a, "cat", 8, 26);
    Eyeliner(a, "puppy", 5, 2);
    Eyeliner(a, "bold", 10, 12);
    Eyeliner(a, "flick", 3, 34);

    // Names repeat across slots, as "peach" does for eyeshadow and blusher, so a name identifies a
    // piece only together with its slot.
    Eyeshadow(a, "blossom", "#f29bb5", false);
    Eyeshadow(a, "peach", "#f4a77a", false);
    Eyeshadow(a, "lilac", "#b497e0", false);
    Eyeshadow(a, "ocean", "#7ab4e6", false);
    Eyeshadow(a, "gold", "#e8c06a", true);
    Eyeshadow(a, "mint", "#8fd8c0", false);
    Eyeshadow(a, "berry", "#c8608a", true);
    Eyeshadow(a, "smoky", "#8a7f9a", false);

    Blusher(a, "rosy", "#f28aa0", 0);
    Blusher(a, "peach", "#f6a07c", 1);
    Blusher(a, "shy", "#ef7f95", 2);
    Blusher(a, "twinkle", "#f58fb0", 3);
    Blusher(a, "coral", "#f79a7a", 0);
    Blusher(a, "lines", "#ef7f95", 2);

    Lips(a, "natural", "#e69a94", 16, false, false);
    Lips(a, "cherry", "#d8304a", 18, false, false);
    Lips(a, "coral", "#f0745c", 17, false, false);
    Lips(a, "gloss", "#f39ab6", 17, true, false);
    Lips(a, "berry", "#9c2f5a", 18, false, false);
    Lips(a, "heart", "#e8456e", 16, true, true);
    // These go into the same Lipstick slot as the plain lips above, so the two lists share one set
    // of names.
    Expression(a, "smile", "#e69a94", Mouth::Smile);
    Expression(a, "laugh", "#e07f86", Mouth::Laugh);
    Expression(a, "oh", "#e69a94", Mouth::Oh);
    Expression(a, "pout", "#e8848e", Mouth::Pout);
    Expression(a, "grin", "#d8304a", Mouth::Smile);
    Expression(a, "cherrylaugh", "#d8304a", Mouth::Laugh);
}

}  // namespace art
