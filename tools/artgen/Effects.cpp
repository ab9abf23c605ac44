/*
 * Draws the wings, hand-held props and light effects that go around the doll. Each design is
 * painted on fresh canvases and handed to the Atelier as a piece, without a mask since nothing
 * here hides clothing. Wings and props use layer 0 alone, while a light is split into layer 0 for
 * the back and layer 1 for the front under one name. Props are placed from the doll's hand
 * position and wings are mirrored about x = 500, so both depend on the landmarks and canvas width
 * in Doll.hpp.
 */
#include "tools/artgen/Doll.hpp"

#include <cmath>
#include <tuple>

namespace art {

namespace {

using namespace doll;

// Alternates four tips at distance r with four notches offset by r / 4 on both axes, which makes
// the thin twinkle shape. For r = 12 the tips are 12 out and the notches 3 across and 3 down or
// up.
std::string Star4(double x, double y, double r) {
    return Poly({{x, y - r}, {x + r * 0.25, y - r * 0.25}, {x + r, y}, {x + r * 0.25, y + r * 0.25}, {x, y + r},
                 {x - r * 0.25, y + r * 0.25}, {x - r, y}, {x - r * 0.25, y - r * 0.25}});
}

// The size s is a scale, not the width: the points reach 0.8 s to either side, 0.75 s up and 0.7 s
// down from (x, y). At s = 140 that is 112 to each side, with the lower tip 98 below the centre.
std::string Heart(double x, double y, double s) {
    return Smooth({S(x, y - 0.35 * s), {x + 0.35 * s, y - 0.75 * s}, {x + 0.8 * s, y - 0.45 * s}, {x + 0.55 * s, y + 0.2 * s},
                   S(x, y + 0.7 * s), {x - 0.55 * s, y + 0.2 * s}, {x - 0.8 * s, y - 0.45 * s}, {x - 0.35 * s, y - 0.75 * s}});
}

// The wings are drawn for the right side and mirrored in one of two ways: the first two designs
// wrap a pass in an SVG transform, the others map their x values through a lambda.
void Wings(Atelier& a) {
    {  // 1 fairy wings, translucent.
        const std::string c = "#9fd8f0";
        Svg s = Canvas();
        // This transform maps x to 1000 - x, so the first pass of the loop, drawn with right-hand
        // coordinates, appears on the left.
        s.Open("transform=\"translate(1000,0) scale(-1,1)\"");
        for (int side = 0; side < 2; ++side) {
            // Ends the mirrored group before the second pass, which then lands on the right. It
            // also balances the single Open above; the loop must keep exactly two passes for this
            // to hold.
            if (side == 1) s.Close();
            s.Fill(Smooth({{520, 560}, {600, 420}, {760, 330}, {860, 360}, {860, 470}, {760, 600}, {560, 640}}), c, 4, 0.75);
            s.Fill(Smooth({{520, 640}, {640, 660}, {760, 760}, {770, 860}, {680, 880}, {580, 780}}), Shade(c, 1.02, 0.8), 4, 0.75);
            s.Stroke(Smooth({{540, 580}, {660, 470}, {800, 400}}, false), Shade(c, 0.8), 3, 0.7);
            s.Stroke(Smooth({{540, 660}, {650, 720}, {730, 820}}, false), Shade(c, 0.8), 3, 0.7);
            s.Fill(Circle(800, 420, 10), "#ffffff", 0, 0.8);
        }
        a.Piece("Wing", "fairy", 0, s);
    }
    {  // 2 feathered angel wings.
        const std::string c = "#f7f3ff";
        Svg s = Canvas();
        s.Open("transform=\"translate(1000,0) scale(-1,1)\"");
        for (int side = 0; side < 2; ++side) {
            if (side == 1) s.Close();
            s.Fill(Smooth({{520, 540}, {620, 430}, {760, 380}, {880, 400}, {900, 470}, {860, 560}, {820, 660}, {760, 760}, {660, 800}, {560, 700}}),
                   c, 4);
            // Five feathers step outwards and down from (640, 560) to (840, 720), 50 across and 40
            // down at a time. Neighbours overlap, and a later feather lies over the one before it.
            for (int f = 0; f < 5; ++f) {
                const double x = 640 + f * 50, y = 560 + f * 40;
                s.Fill(Smooth({{x - 60, y - 40}, {x + 10, y - 50}, {x + 40, y + 60}, {x - 10, y + 50}}), Shade(c, 0.96, 2.0), 3);
            }
        }
        a.Piece("Wing", "angel", 0, s);
    }
    {  // 3 butterfly wings with eye spots.
        const std::string c = "#f2a65a";
        Svg s = Canvas();
        for (int side : {1, -1}) {
            // Mirrors a right-hand x for the left pass, so 530 becomes 470. Every x has to go
            // through it; a bare number would put that point on the right in both passes.
            auto X = [&](double x) { return side > 0 ? x : 1000 - x; };
            s.Fill(Smooth({{X(530), 560}, {X(640), 380}, {X(820), 320}, {X(900), 400}, {X(850), 560}, {X(640), 640}}), c);
            s.Fill(Smooth({{X(530), 650}, {X(680), 660}, {X(800), 760}, {X(760), 880}, {X(640), 860}, {X(560), 760}}), Shade(c, 0.9), 4);
            // Circles need just their centre mirrored. The eye is built from the outside in, the
            // dark 16 disc over the pale 34 one, so swapping the two would hide the pupil.
            s.Fill(Circle(X(780), 440, 34), "#fbfbff", 3);
            s.Fill(Circle(X(780), 440, 16), "#6a4fc2", 0);
            s.Fill(Circle(X(690), 770, 22), "#fbfbff", 3);
        }
        a.Piece("Wing", "butterfly", 0, s);
    }
    {  // 4 little bat wings.
        const std::string c = "#6a4fa0";
        Svg s = Canvas();
        for (int side : {1, -1}) {
            auto X = [&](double x) { return side > 0 ? x : 1000 - x; };
            s.Fill(Smooth({S(X(540), 560), {X(660), 430}, S(X(820), 400), {X(800), 470}, S(X(840), 520), {X(780), 560}, S(X(800), 620),
                           {X(720), 620}, S(X(680), 680), {X(620), 640}}),
                   c);
            // The bone line follows the fill so that it stays visible on top of the membrane.
            s.Stroke(Smooth({{X(560), 580}, {X(700), 480}, {X(810), 420}}, false), Shade(c, 0.75), 3);
        }
        a.Piece("Wing", "bat", 0, s);
    }
    {  // 5 starlight wings: sheer, dotted with stars.
        const std::string c = "#c6b4f2";
        Svg s = Canvas();
        for (int side : {1, -1}) {
            auto X = [&](double x) { return side > 0 ? x : 1000 - x; };
            s.Fill(Smooth({{X(520), 600}, {X(620), 360}, {X(760), 260}, {X(880), 300}, {X(840), 520}, {X(620), 660}}), c, 3.5, 0.7);
            s.Fill(Smooth({{X(520), 660}, {X(640), 700}, {X(720), 860}, {X(640), 900}, {X(560), 800}}), c, 3.5, 0.7);
            // The stars run diagonally down the wing, with odd ones pushed 30 lower to break the
            // line: y is 360, 442, 464, 546 and 568. They are more opaque than the 0.7 wing
            // beneath, so they stand out.
            for (int i = 0; i < 5; ++i) s.Fill(Star4(X(620 + i * 45), 360 + i * 52 + (i % 2) * 30, 12), "#fff6d0", 0, 0.95);
        }
        a.Piece("Wing", "starlight", 0, s);
    }
}

// Props are laid out as offsets from the hand centre, (686, 990), and painted from back to front
// within a single canvas.
void Props(Atelier& a) {
    const double hx = kHandX, hy = kHandY;
    {  // 1 parasol resting on the shoulder.
        const std::string c = "#f29bb5";
        Svg s = Canvas();
        // The shaft is drawn first and ends at y 430, while the canopy's lower edge at the centre
        // is at 450, so its upper end disappears under the cloth.
        s.Stroke(Poly({{hx - 6, hy + 30}, {hx + 90, hy - 560}}, false), "#b7825a", 8);
        const double cx = hx + 96, cy = hy - 580;
        s.Fill(Smooth({{cx - 240, cy + 70}, {cx - 180, cy - 90}, {cx, cy - 150}, {cx + 180, cy - 90}, {cx + 240, cy + 70},
                       {cx + 160, cy + 40}, {cx + 80, cy + 80}, {cx, cy + 40}, {cx - 80, cy + 80}, {cx - 160, cy + 40}}),
               c);
        // The ribs fan out from just below the top of the canopy towards its scalloped edge,
        // bowing a little because the middle point uses 0.9 of the final offset.
        for (double dx : {-80.0, 0.0, 80.0}) s.Stroke(Smooth({{cx, cy - 148}, {cx + dx * 0.9, cy - 40}, {cx + dx, cy + 60}}, false), Shade(c, 0.8), 3);
        s.Fill(Circle(cx, cy - 156, 9), "#f2d479", 2.5);
        // The hook begins at the shaft's lower end, with the same colour and width, so the two
        // strokes read as one piece.
        s.Stroke(Smooth({{hx - 6, hy + 30}, {hx - 12, hy + 50}, {hx - 26, hy + 46}}, false), "#b7825a", 8);
        a.Piece("Prop", "parasol", 0, s);
    }
    {  // 2 a bouquet in the hand.
        Svg s = Canvas();
        s.Fill(Smooth({S(hx - 30, hy - 70), S(hx + 30, hy - 70), S(hx + 8, hy + 60), S(hx - 8, hy + 60)}), "#f7e3c6", 3.5);
        const char* colours[] = {"#f28aa0", "#f6c35c", "#b497e0", "#f4a77a", "#f28aa0"};
        // These offsets pair up with the colours by index, so all three arrays must keep as many
        // entries as the loop has passes.
        const double fx[] = {-40, -10, 22, 46, 6}, fy[] = {-90, -120, -104, -80, -76};
        for (int i = 0; i < 5; ++i) {
            const double x = hx + fx[i], y = hy + fy[i];
            // The angle step 1.2566 is a fifth of a full turn in radians. Petal centres 13 out are
            // about 15 apart and the petals are 22 across, so they overlap into a ring that the
            // yellow centre then covers.
            for (int k = 0; k < 5; ++k) s.Fill(Circle(x + std::cos(k * 1.2566) * 13, y + std::sin(k * 1.2566) * 13, 11), colours[i], 2.5);
            s.Fill(Circle(x, y, 7), "#fff3b0", 2);
        }
        // The offsets scale with dx, so its sign turns the same leaf shape outwards on either side
        // of the bunch.
        for (double dx : {-52.0, 58.0}) s.Fill(Smooth({{hx + dx * 0.5, hy - 70}, {hx + dx, hy - 100}, {hx + dx * 0.8, hy - 60}}), "#6fbf73", 3);
        s.Fill(Smooth({{hx, hy - 20}, {hx - 26, hy - 8}, {hx - 20, hy + 12}, {hx, hy}, {hx + 20, hy + 12}, {hx + 26, hy - 8}}), "#e0607e", 3);
        a.Piece("Prop", "bouquet", 0, s);
    }
    {  // 3 a star wand.
        Svg s = Canvas();
        s.Stroke(Poly({{hx - 4, hy + 20}, {hx + 60, hy - 210}}, false), "#f7f3ff", 9);
        // Repeats the same line at width 3 over width 9, leaving a pale border of 3 along both
        // sides of the darker core.
        s.Stroke(Poly({{hx - 4, hy + 20}, {hx + 60, hy - 210}}, false), "#c7b8e8", 3);
        const double sx = hx + 66, sy = hy - 250;
        Pts star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 56 and 24 to give five
            // points. Starting at minus a quarter turn puts the first point at the top, because y
            // grows downwards.
            const double ang = -M_PI / 2 + i * M_PI / 5, r = (i % 2) ? 24 : 56;
            star.push_back(Pt{sx + std::cos(ang) * r, sy + std::sin(ang) * r, true});
        }
        s.Fill(Smooth(star), "#f6d35c", 4);
        s.Fill(Circle(sx - 10, sy - 8, 7), "#ffffff", 0, 0.8);
        s.Stroke(Smooth({{sx + 30, sy + 40}, {sx + 60, sy + 90}, {sx + 40, sy + 140}}, false), "#f29bb5", 5);
        s.Stroke(Smooth({{sx - 30, sy + 44}, {sx - 50, sy + 100}, {sx - 30, sy + 150}}, false), "#7fb3d5", 5);
        a.Piece("Prop", "wand", 0, s);
    }
    {  // 4 a heart balloon on a string.
        const std::string c = "#f06292";
        Svg s = Canvas();
        // The string ends at y 440, above the heart's lower tip at 478, and is drawn first so that
        // the heart hides its end. Its upper heights are absolute, so a change of kHandY moves
        // just the lower end.
        s.Stroke(Smooth({{kHandX, kHandY}, {kHandX + 40, 700}, {kHandX + 90, 440}}, false), "#8a8a9a", 2.5);
        s.Fill(Heart(kHandX + 90, 380, 140), c);
        s.Fill(Ellipse(kHandX + 60, 340, 14, 24), "#ffffff", 0, 0.6);
        a.Piece("Prop", "balloon", 0, s);
    }
    {  // 5 a teddy bear in the arm.
        const std::string c = "#c98a5a";
        Svg s = Canvas();
        const double x = kHandX + 20, y = kHandY - 20;
        // Ears and body come before the head, which covers the places where they join it.
        for (int side : {1, -1}) s.Fill(Circle(x + side * 30, y - 70, 18), c, 3.5);
        s.Fill(Ellipse(x, y + 40, 52, 60), c);
        s.Fill(Circle(x, y - 40, 48), c);
        s.Fill(Ellipse(x, y - 26, 20, 15), Shade(c, 1.2, 0.6), 3);
        s.Fill(Circle(x - 16, y - 50, 5), "#3a3344", 0);
        s.Fill(Circle(x + 16, y - 50, 5), "#3a3344", 0);
        s.Fill(Ellipse(x, y - 32, 7, 5), "#3a3344", 0);
        s.Fill(Smooth({{x - 18, y + 4}, {x, y + 14}, {x + 18, y + 4}, {x + 10, y + 22}, {x - 10, y + 22}}), "#e0607e", 2.5);
        a.Piece("Prop", "teddy", 0, s);
    }
    {  // 6 an ice-cream cone.
        Svg s = Canvas();
        const double x = kHandX, y = kHandY - 30;
        s.Fill(Poly({{x - 30, y - 40}, {x + 30, y - 40}, {x, y + 60}}), "#e6b06a", 3.5);
        s.Stroke(Poly({{x - 18, y - 30}, {x + 8, y + 30}}, false), "#b9854a", 2);
        s.Stroke(Poly({{x + 18, y - 30}, {x - 8, y + 30}}, false), "#b9854a", 2);
        // The scoops are stacked with overlap: this one reaches down to y - 26, over the cone's
        // rim at y - 40, and the next reaches y - 76, below this one's top at y - 94.
        s.Fill(Circle(x, y - 60, 34), "#f6b6cf");
        s.Fill(Circle(x + 6, y - 104, 28), "#bfe3d0");
        s.Fill(Circle(x + 10, y - 140, 9), "#d8304a", 2.5);
        a.Piece("Prop", "icecream", 0, s);
    }
}

void Lights(Atelier& a) {
    {  // 1 golden sparkle: a glow behind, twinkles in front.
        Svg back = Canvas(), front = Canvas();
        // The gradient fades to zero opacity at its outer stop, so the ellipse shows no edge. Its
        // centre and radius are fractions of the shape's bounding box, which stretches the round
        // glow to the ellipse's 470 by 820.
        back.Def("<radialGradient id=\"glow\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0\" stop-color=\"#fff3c4\" stop-opacity=\"0.9\"/>"
                 "<stop offset=\"0.6\" stop-color=\"#ffe08a\" stop-opacity=\"0.45\"/><stop offset=\"1\" stop-color=\"#ffe08a\" stop-opacity=\"0\"/></radialGradient>");
        back.Raw("<ellipse cx=\"500\" cy=\"820\" rx=\"470\" ry=\"820\" fill=\"url(#glow)\"/>");
        const double xs[] = {160, 840, 220, 790, 120, 880, 300, 700, 180, 820};
        const double ys[] = {300, 260, 700, 820, 1100, 1180, 1500, 1560, 500, 600};
        // Sizes cycle through 18, 28 and 38 so that neighbours in the list differ. The loop bound
        // has to match the length of both coordinate arrays.
        for (int i = 0; i < 10; ++i) front.Fill(Star4(xs[i], ys[i], 18 + (i % 3) * 10), "#ffe27a", 2.5);
        for (int i = 0; i < 10; ++i) front.Fill(Circle(xs[i] + 40, ys[i] + 60, 5), "#fff6d0", 0);
        a.Piece("Light", "sparkle", 0, back);
        a.Piece("Light", "sparkle", 1, front);
    }
    {  // 2 floating hearts over a pink glow.
        Svg back = Canvas(), front = Canvas();
        back.Def("<radialGradient id=\"pink\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0\" stop-color=\"#ffd1e3\" stop-opacity=\"0.85\"/>"
                 "<stop offset=\"0.7\" stop-color=\"#ff9ec4\" stop-opacity=\"0.35\"/><stop offset=\"1\" stop-color=\"#ff9ec4\" stop-opacity=\"0\"/></radialGradient>");
        back.Raw("<ellipse cx=\"500\" cy=\"820\" rx=\"480\" ry=\"820\" fill=\"url(#pink)\"/>");
        const double xs[] = {170, 830, 240, 770, 130, 870, 290, 720};
        const double ys[] = {340, 300, 760, 860, 1160, 1240, 1540, 1580};
        // Size repeats every three hearts and colour every two, so a combination returns only
        // after six.
        for (int i = 0; i < 8; ++i) front.Fill(Heart(xs[i], ys[i], 30 + (i % 3) * 12), i % 2 ? "#ff7fae" : "#ffa8c9", 3);
        a.Piece("Light", "hearts", 0, back);
        a.Piece("Light", "hearts", 1, front);
    }
    {  // 3 soap bubbles.
        Svg back = Canvas(), front = Canvas();
        // A few big pale bubbles drift behind the character; a glow over the whole canvas would
        // weigh as much as the rest of the category.
        for (const auto& [x, y, r] : {std::tuple{170.0, 520.0, 70.0}, {840.0, 980.0, 90.0}, {200.0, 1380.0, 60.0}}) {
            back.Fill(Circle(x, y, r), "#d9f3ff", 0, 0.45);
            back.Stroke(Circle(x, y, r), "#bfe6f7", 4, 0.7);
        }
        const double xs[] = {150, 850, 230, 780, 110, 890, 300, 720, 200};
        const double ys[] = {320, 280, 720, 840, 1120, 1200, 1520, 1580, 560};
        for (int i = 0; i < 9; ++i) {
            const double r = 22 + (i % 3) * 14;
            front.Fill(Circle(xs[i], ys[i], r), "#e8f7ff", 0, 0.35);
            front.Stroke(Circle(xs[i], ys[i], r), "#9fd8f0", 3, 0.9);
            // The highlight scales with the bubble and sits up and to the left: for r = 50 it is
            // 20 off the centre on both axes and has radii 12.5 and 7.5, well inside the rim.
            front.Fill(Ellipse(xs[i] - r * 0.4, ys[i] - r * 0.4, r * 0.25, r * 0.15), "#ffffff", 0, 0.9);
        }
        a.Piece("Light", "bubbles", 0, back);
        a.Piece("Light", "bubbles", 1, front);
    }
    {  // 4 falling snowflakes.
        Svg back = Canvas(), front = Canvas();
        // A drift of snow at the feet.
        back.Fill(Smooth({{160, 1700}, {300, 1640}, {500, 1620}, {700, 1640}, {840, 1700}, {700, 1740}, {300, 1740}}), "#f4f7ff", 0, 0.9);
        back.Stroke(Smooth({{180, 1696}, {320, 1646}, {500, 1628}, {680, 1646}, {820, 1696}}, false), "#c9d8f5", 4, 0.8);
        const double xs[] = {170, 830, 240, 770, 130, 870, 290, 720};
        const double ys[] = {300, 340, 780, 820, 1160, 1220, 1540, 1600};
        for (int i = 0; i < 8; ++i) {
            const double r = 18 + (i % 3) * 8;
            // Three full lines through the centre, 60 degrees apart, make six arms; further steps
            // would retrace the same lines. The white dot goes on last to cover the crossing.
            for (int k = 0; k < 3; ++k) {
                const double ang = k * M_PI / 3;
                front.Stroke(Poly({{xs[i] - std::cos(ang) * r, ys[i] - std::sin(ang) * r}, {xs[i] + std::cos(ang) * r, ys[i] + std::sin(ang) * r}}, false),
                             "#9fb8e8", 4);
            }
            front.Fill(Circle(xs[i], ys[i], 4), "#ffffff", 0);
        }
        a.Piece("Light", "snow", 0, back);
        a.Piece("Light", "snow", 1, front);
    }
    {  // 5 a rainbow arc with little stars.
        Svg back = Canvas(), front = Canvas();
        const char* bands[] = {"#f4a3b5", "#f6c99a", "#f6e59a", "#b8e6b0", "#a8cdf0", "#c9b4ec"};
        for (int i = 0; i < 6; ++i) {
            // The radii shrink from 470 to 360 in steps equal to the stroke width of 22, so the
            // bands sit edge to edge. They are translucent, so a smaller step would show darker
            // seams and a larger one gaps.
            const double r = 470 - i * 22;
            // Five points trace the half circle, with 0.7 standing in for the cosine of 45
            // degrees. The outermost band goes from (30, 900) through (171, 571) to its top at
            // (500, 430) and down the other side.
            back.Stroke(Smooth({{500 - r, 900}, {500 - r * 0.7, 900 - r * 0.7}, {500, 900 - r}, {500 + r * 0.7, 900 - r * 0.7}, {500 + r, 900}}, false),
                        bands[i], 22, 0.75);
        }
        const double xs[] = {150, 860, 260, 740, 120, 880};
        const double ys[] = {980, 1000, 1380, 1420, 600, 640};
        for (int i = 0; i < 6; ++i) front.Fill(Star4(xs[i], ys[i], 20 + (i % 2) * 10), "#fff1a8", 2.5);
        a.Piece("Light", "rainbow", 0, back);
        a.Piece("Light", "rainbow", 1, front);
    }
}

}  // namespace

// The three groups share nothing but the collector, so a new group can be added here without
// regard to order as long as its category and design names are not already taken.
void DrawEffects(Atelier& a) {
    Wings(a);
    Props(a);
    Lights(a);
}

}  // namespace art
