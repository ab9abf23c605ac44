/*
 * Draws wings, hand props and glows as separate pieces, each stored under a category, a design
 * name and a layer number. Wings are written for the right side only and reused through a mirrored
 * group. Props are placed as offsets from the hand centre, so they follow if it moves. Each light
 * pairs a gradient glow in layer 0 with small shapes in layer 1. The three groups share nothing
 * but the collector and can run in any order.
 */
#include "tools/artgen/Doll.hpp"

#include <cmath>

namespace art {

namespace {

using namespace doll;

std::string Star4(double x, double y, double r) {
    // The tips sit at distance r and the corners between them only a quarter of r out on each
    // axis, which pinches the star: r = 20 puts the inner corners at 5, 5.
    return Poly({{x, y - r}, {x + r * 0.25, y - r * 0.25}, {x + r, y}, {x + r * 0.25, y + r * 0.25}, {x, y + r},
                 {x - r * 0.25, y + r * 0.25}, {x - r, y}, {x - r * 0.25, y - r * 0.25}});
}

std::string Heart(double x, double y, double s) {
    // The size s scales around (x, y), which lies inside the heart and not at its tip. With s = 30
    // the lobes reach 24 to each side and the tip is 21 below.
    return Smooth({S(x, y - 0.35 * s), {x + 0.35 * s, y - 0.75 * s}, {x + 0.8 * s, y - 0.45 * s}, {x + 0.55 * s, y + 0.2 * s},
                   S(x, y + 0.7 * s), {x - 0.55 * s, y + 0.2 * s}, {x - 0.8 * s, y - 0.45 * s}, {x - 0.35 * s, y - 0.75 * s}});
}

void Wings(Atelier& a) {
    {  // 1 fairy wings, translucent.
        const std::string c = "#9fd8f0";
        Svg s = Canvas();
        // The mirroring group opens before the loop. Pass 0 draws inside it, so x = 520 appears at
        // 480; pass 1 closes it first and draws unmirrored. Without the second pass the group
        // would stay open.
        s.Open("transform=\"translate(1000,0) scale(-1,1)\"");
        for (int side = 0; side < 2; ++side) {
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
            for (int f = 0; f < 5; ++f) {
                const double x = 640 + f * 50, y = 560 + f * 40;
                s.Fill(Smooth({{x - 60, y - 40}, {x + 10, y - 50}, {x + 40, y + 60}, {x - 10, y + 50}}), Shade(c, 0.96, 2.0), 3);
            }
        }
        a.Piece("Wing", "angel", 0, s);
    }
}

void Props(Atelier& a) {
    const double hx = kHandX, hy = kHandY;
    {  // 1 parasol resting on the shoulder.
        const std::string c = "#f29bb5";
        Svg s = Canvas();
        // The shaft comes first so that the canopy covers its upper end: it runs from (680, 1020)
        // to (776, 430), and the canopy is centred on (782, 410).
        s.Stroke(Poly({{hx - 6, hy + 30}, {hx + 90, hy - 560}}, false), "#b7825a", 8);
        const double cx = hx + 96, cy = hy - 580;
        s.Fill(Smooth({{cx - 240, cy + 70}, {cx - 180, cy - 90}, {cx, cy - 150}, {cx + 180, cy - 90}, {cx + 240, cy + 70},
                       {cx + 160, cy + 40}, {cx + 80, cy + 80}, {cx, cy + 40}, {cx - 80, cy + 80}, {cx - 160, cy + 40}}),
               c);
        for (double dx : {-80.0, 0.0, 80.0}) s.Stroke(Smooth({{cx, cy - 148}, {cx + dx * 0.9, cy - 40}, {cx + dx, cy + 60}}, false), Shade(c, 0.8), 3);
        s.Fill(Circle(cx, cy - 156, 9), "#f2d479", 2.5);
        s.Stroke(Smooth({{hx - 6, hy + 30}, {hx - 12, hy + 50}, {hx - 26, hy + 46}}, false), "#b7825a", 8);
        a.Piece("Prop", "parasol", 0, s);
    }
    {  // 2 a bouquet in the hand.
        Svg s = Canvas();
        s.Fill(Smooth({S(hx - 30, hy - 70), S(hx + 30, hy - 70), S(hx + 8, hy + 60), S(hx - 8, hy + 60)}), "#f7e3c6", 3.5);
        const char* colours[] = {"#f28aa0", "#f6c35c", "#b497e0", "#f4a77a", "#f28aa0"};
        // Offsets and colours pair up by index, so the three lists and the loop bound of five have
        // to change together.
        const double fx[] = {-40, -10, 22, 46, 6}, fy[] = {-90, -120, -104, -80, -76};
        for (int i = 0; i < 5; ++i) {
            const double x = hx + fx[i], y = hy + fy[i];
            // 1.2566 radians is a fifth of a turn, so the petals ring the centre evenly at
            // distance 13, and with radius 11 neighbours overlap.
            for (int k = 0; k < 5; ++k) s.Fill(Circle(x + std::cos(k * 1.2566) * 13, y + std::sin(k * 1.2566) * 13, 11), colours[i], 2.5);
            s.Fill(Circle(x, y, 7), "#fff3b0", 2);
        }
        for (double dx : {-52.0, 58.0}) s.Fill(Smooth({{hx + dx * 0.5, hy - 70}, {hx + dx, hy - 100}, {hx + dx * 0.8, hy - 60}}), "#6fbf73", 3);
        s.Fill(Smooth({{hx, hy - 20}, {hx - 26, hy - 8}, {hx - 20, hy + 12}, {hx, hy}, {hx + 20, hy + 12}, {hx + 26, hy - 8}}), "#e0607e", 3);
        a.Piece("Prop", "bouquet", 0, s);
    }
    {  // 3 a star wand.
        Svg s = Canvas();
        s.Stroke(Poly({{hx - 4, hy + 20}, {hx + 60, hy - 210}}, false), "#f7f3ff", 9);
        s.Stroke(Poly({{hx - 4, hy + 20}, {hx + 60, hy - 210}}, false), "#c7b8e8", 3);
        const double sx = hx + 66, sy = hy - 250;
        Pts star;
        for (int i = 0; i < 10; ++i) {
            // Starts at the top, because y grows downward, and turns 36 degrees a step while the
            // radius switches between 56 and 24. i = 0 gives (752, 684) and i = 1 about (766.1,
            // 720.6).
            const double ang = -M_PI / 2 + i * M_PI / 5, r = (i % 2) ? 24 : 56;
            star.push_back(Pt{sx + std::cos(ang) * r, sy + std::sin(ang) * r, true});
        }
        s.Fill(Smooth(star), "#f6d35c", 4);
        s.Fill(Circle(sx - 10, sy - 8, 7), "#ffffff", 0, 0.8);
        s.Stroke(Smooth({{sx + 30, sy + 40}, {sx + 60, sy + 90}, {sx + 40, sy + 140}}, false), "#f29bb5", 5);
        s.Stroke(Smooth({{sx - 30, sy + 44}, {sx - 50, sy + 100}, {sx - 30, sy + 150}}, false), "#7fb3d5", 5);
        a.Piece("Prop", "wand", 0, s);
    }
}

void Lights(Atelier& a) {
    {  // 1 golden sparkle: a glow behind, twinkles in front.
        Svg back = Canvas(), front = Canvas();
        // The gradient's fractions refer to the box of the ellipse it fills, so the round glow
        // stretches with it and fades out exactly at the rim. The id must match the fill of the
        // ellipse below.
        back.Def("<radialGradient id=\"glow\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\"><stop offset=\"0\" stop-color=\"#fff3c4\" stop-opacity=\"0.9\"/>"
                 "<stop offset=\"0.6\" stop-color=\"#ffe08a\" stop-opacity=\"0.45\"/><stop offset=\"1\" stop-color=\"#ffe08a\" stop-opacity=\"0\"/></radialGradient>");
        back.Raw("<ellipse cx=\"500\" cy=\"820\" rx=\"470\" ry=\"820\" fill=\"url(#glow)\"/>");
        const double xs[] = {160, 840, 220, 790, 120, 880, 300, 700, 180, 820};
        const double ys[] = {300, 260, 700, 820, 1100, 1180, 1500, 1560, 500, 600};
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
        // Sizes cycle through 30, 42 and 54 while the two colours alternate, so a size and colour
        // pair returns only after six hearts.
        for (int i = 0; i < 8; ++i) front.Fill(Heart(xs[i], ys[i], 30 + (i % 3) * 12), i % 2 ? "#ff7fae" : "#ffa8c9", 3);
        a.Piece("Light", "hearts", 0, back);
        a.Piece("Light", "hearts", 1, front);
    }
}

}  // namespace

void DrawEffects(Atelier& a) {
    Wings(a);
    Props(a);
    Lights(a);
}

}  // namespace art
