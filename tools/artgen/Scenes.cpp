/*
 * Paints the full-screen backdrops, one function per place, and hands each finished drawing to the
 * Atelier under BackGround/. A scene starts from a fresh Svg, lays a background over the whole
 * canvas and then works from far to near, because later elements cover earlier ones. Swapping two
 * lines can therefore hide a shape. Scattered details such as flowers, stars and snow take their
 * places from fixed multiples wrapped with fmod, so each run gives the same picture.
 */
#include "tools/artgen/Doll.hpp"

#include <cmath>
#include <string>

namespace art {

namespace {

// The background rectangles written as raw SVG repeat 1080 and 1920 as literals, so a new canvas
// size has to be changed there too.
constexpr double kSw = 1080, kSh = 1920;

Svg Scene() { return Svg(kSw, kSh); }

std::string Rect(double x, double y, double w, double h) {
    return Poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

// The rectangle covers the whole canvas, so this has to run before the other shapes are drawn. The
// id links the fill to its definition and must be unique within the drawing; Svg takes names such
// as cel1 for its own clip paths.
void Gradient(Svg& svg, const std::string& id, const std::string& top, const std::string& bottom) {
    svg.Def("<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" + top +
            "\"/><stop offset=\"1\" stop-color=\"" + bottom + "\"/></linearGradient>");
    svg.Raw("<rect width=\"1080\" height=\"1920\" fill=\"url(#" + id + ")\"/>");
}

// All offsets scale with s around (x, y). At s = 0.8 and x = 460 the outline points run from 388
// to 536. The outline width of 0 keeps the cloud a flat shape without a border.
void Cloud(Svg& svg, double x, double y, double s, double opacity = 1.0) {
    svg.Fill(Smooth({{x - 90 * s, y + 20 * s}, {x - 70 * s, y - 20 * s}, {x - 20 * s, y - 30 * s}, {x + 10 * s, y - 60 * s},
                     {x + 60 * s, y - 40 * s}, {x + 95 * s, y + 10 * s}, {x + 60 * s, y + 34 * s}, {x - 50 * s, y + 36 * s}}),
             "#ffffff", 0, opacity);
}

// Four tips lie at distance r and four inner corners at 0.28 r on both axes. With r = 10 the inner
// corners sit 2.8 across and 2.8 down from the centre, which gives the narrow rays.
void Star(Svg& svg, double x, double y, double r, const std::string& c, double opacity = 1.0) {
    svg.Fill(Poly({{x, y - r}, {x + r * 0.28, y - r * 0.28}, {x + r, y}, {x + r * 0.28, y + r * 0.28}, {x, y + r},
                   {x - r * 0.28, y + r * 0.28}, {x - r, y}, {x - r * 0.28, y - r * 0.28}}),
             c, 0, opacity);
}

// A cosy bedroom: wallpaper stripes, a window with curtains, a rug.
void Bedroom(Atelier& a) {
    Svg s = Scene();
    s.Raw("<rect width=\"1080\" height=\"1920\" fill=\"#fbe3e8\"/>");
    // Nine stripes 56 wide start 120 apart, leaving 64 of wallpaper between them. They end at
    // 1340, where the floor begins.
    for (double x = 0; x < kSw; x += 120) s.Fill(Rect(x, 0, 56, 1340), "#f7d3dc", 0);
    s.Fill(Rect(0, 1340, kSw, 580), "#e9c3a5", 0);
    for (double y = 1380; y < kSh; y += 90) s.Stroke(Poly({{0, y}, {kSw, y}}, false), "#d9ad8c", 4);
    // The skirting board spans 1320 to 1350 and comes after wall and floor, so it hides the seam
    // at 1340.
    s.Fill(Rect(0, 1320, kSw, 30), "#ffffff", 3);
    // The pane runs from 300 to 780 and from 260 to 820. The clouds are placed to fit inside it,
    // as nothing clips them, and the white bars follow so that they pass in front. Both bars cross
    // at (540, 540), the middle of the pane.
    s.Fill(Rect(300, 260, 480, 560), "#bfe3f5", 8);
    Cloud(s, 460, 420, 0.8);
    Cloud(s, 660, 560, 0.6);
    s.Stroke(Poly({{540, 260}, {540, 820}}, false), "#ffffff", 14);
    s.Stroke(Poly({{300, 540}, {780, 540}}, false), "#ffffff", 14);
    s.Fill(Rect(292, 252, 496, 576), "none", 0);
    // The two curtains mirror each other about x = 540, for example 240 and 840, so a change to
    // one needs the matching change in the other.
    s.Fill(Smooth({S(240, 220), S(380, 220), {360, 520}, S(400, 900), S(250, 900)}), "#f29bb5", 5);
    s.Fill(Smooth({S(840, 220), S(700, 220), {720, 520}, S(680, 900), S(830, 900)}), "#f29bb5", 5);
    // Drawn after the curtains: the rod spans 196 to 230 and covers their top edge at 220.
    s.Fill(Rect(220, 196, 640, 34), "#f6c35c", 5);
    s.Fill(Ellipse(540, 1700, 420, 110), "#c9b6e8", 6);
    s.Fill(Ellipse(540, 1700, 330, 80), "#dccdf2", 0);
    // A shelf with a plant and books on the right wall.
    s.Fill(Rect(840, 1000, 200, 18), "#c98f62", 4);
    // Books and pot all end at y = 1000, the top of the shelf. Here that is 930 + 70; moving the
    // shelf means moving each of them.
    s.Fill(Rect(860, 930, 26, 70), "#7fb3d5", 3);
    s.Fill(Rect(890, 940, 22, 60), "#f2c94c", 3);
    s.Fill(Smooth({S(950, 1000), S(1010, 1000), S(1000, 950), S(960, 950)}), "#e07a5f", 4);
    s.Fill(Smooth({{980, 950}, {950, 880}, {980, 900}, {1000, 860}, {1004, 930}}), "#6fbf73", 3);
    a.File("BackGround/bedroom.svg", s);
}

void Park(Atelier& a) {
    Svg s = Scene();
    Gradient(s, "sky", "#bfe6fb", "#eaf7ff");
    Cloud(s, 240, 260, 1.2);
    Cloud(s, 800, 420, 0.9);
    s.Fill(Circle(880, 200, 70), "#fff2a8", 0);
    // The last two points carry the hill down to the canvas corners. Smooth swings outside the
    // canvas there, and the view box cuts the bulge off, so no gap shows at the edges.
    s.Fill(Smooth({{0, 1000}, {300, 900}, {600, 960}, {1080, 880}, {1080, 1920}, {0, 1920}}), "#a8dca0", 0);
    s.Fill(Smooth({{0, 1180}, {400, 1120}, {760, 1180}, {1080, 1140}, {1080, 1920}, {0, 1920}}), "#8fcf8a", 0);
    for (double x : {120.0, 930.0}) {
        // The trunk goes first because the crown, centred at 700 with radius 150, reaches down to
        // 850 and hides the trunk's top at 760.
        s.Fill(Rect(x - 22, 760, 44, 420), "#a67650", 5);
        s.Fill(Circle(x, 700, 150), "#6fbf73", 6);
        s.Fill(Circle(x - 70, 780, 90), "#7fcf83", 0);
        s.Fill(Circle(x + 60, 640, 80), "#86d38a", 0);
    }
    s.Fill(Smooth({{380, 1920}, {470, 1400}, {540, 1200}, {600, 1400}, {720, 1920}}), "#f3e2c3", 0);
    const char* petals[] = {"#f6a5c0", "#fff3b0", "#ffffff", "#c9b6e8"};
    for (int i = 0; i < 40; ++i) {
        // The wrapped multiples spread the flowers without a random source. For i = 8, x is 1096 -
        // 1080 = 16 and y is 1250 + 568 = 1818.
        const double x = std::fmod(i * 137.0, 1080), y = 1250 + std::fmod(i * 71.0, 640);
        // Keeps flowers off the footpath. For i = 3 the spot is (411, 1463), so it is skipped; the
        // colours still follow i and do not shift.
        if (x > 360 && x < 740 && y > 1350) continue;
        // 1.2566 radians is a fifth of a turn. Petals of radius 7 at distance 9 overlap their
        // neighbours but leave a hole in the middle, which the centre dot then fills.
        for (int k = 0; k < 5; ++k) s.Fill(Circle(x + std::cos(k * 1.2566) * 9, y + std::sin(k * 1.2566) * 9, 7), petals[i % 4], 0);
        s.Fill(Circle(x, y, 5), "#f6c35c", 0);
    }
    a.File("BackGround/park.svg", s);
}

void Beach(Atelier& a) {
    Svg s = Scene();
    Gradient(s, "sky", "#8fd3f4", "#e8f8ff");
    s.Fill(Circle(220, 330, 110), "#fff0a0", 0);
    Cloud(s, 760, 300, 1.0);
    // The sea reaches 1320, below the shoreline points at 1270 to 1300, so the sand drawn later
    // overlaps it and no sky shows between them.
    s.Fill(Rect(0, 900, kSw, 420), "#4fb3d9", 0);
    for (double y = 960; y < 1300; y += 70) s.Stroke(Smooth({{80, y}, {200, y - 14}, {320, y}}, false), "#ffffff", 6, 0.7);
    // This column starts at 1000 with a step of 90, against 960 and 70 on the left, so the two
    // sets of waves do not line up.
    for (double y = 1000; y < 1300; y += 90) s.Stroke(Smooth({{700, y}, {820, y - 14}, {940, y}}, false), "#ffffff", 6, 0.7);
    s.Fill(Smooth({{0, 1300}, {300, 1270}, {700, 1300}, {1080, 1280}, {1080, 1920}, {0, 1920}}), "#f7deaa", 0);
    // The foam repeats the first four points of the sand, so both lists must change together to
    // keep it on the shoreline.
    s.Fill(Smooth({{0, 1300}, {300, 1270}, {700, 1300}, {1080, 1280}, {1080, 1330}, {0, 1340}}), "#ffffff", 0, 0.7);
    s.Fill(Rect(880, 900, 26, 700), "#a67650", 4);
    for (int k = 0; k < 5; ++k) {
        // The angles go from -180 to 0 degrees in steps of 45, which is the upper half, as y grows
        // downwards. For k = 0 the leaf runs from the trunk's top at (893, 900) through (693, 860)
        // and (653, 930).
        const double ang = -M_PI + k * M_PI / 4;
        s.Fill(Smooth({{893, 900}, {893 + std::cos(ang) * 200, 900 + std::sin(ang) * 120 - 40}, {893 + std::cos(ang) * 240, 900 + std::sin(ang) * 120 + 30}}),
               "#5cb85c", 4);
    }
    s.Fill(Smooth({{120, 1700}, {160, 1640}, {230, 1660}, {220, 1720}}), "#f28aa0", 4);
    s.Fill(Circle(980, 1760, 40), "#ffffff", 4);
    s.Fill(Smooth({{940, 1760}, {1020, 1760}, {980, 1720}}), "#f28aa0", 0);
    a.File("BackGround/beach.svg", s);
}

void Street(Atelier& a) {
    Svg s = Scene();
    Gradient(s, "sky", "#ffd9c2", "#fff1e6");
    const char* fronts[] = {"#f4a6a6", "#a6d2f4", "#f6d38a", "#b8e0c0"};
    for (int i = 0; i < 4; ++i) {
        // Four fronts of 270 fill the width of 1080. All stand on y = 1350, and the height moves
        // the roof: h = 900 puts it at 450, h = 1060 at 290.
        const double x = i * 270, h = 900 + (i % 2) * 160;
        s.Fill(Rect(x, 1350 - h, 270, h), fronts[i], 5);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) s.Fill(Rect(x + 40 + c * 110, 1350 - h + 80 + r * 180, 80, 110), "#fff8ec", 4);
        s.Fill(Smooth({S(x + 20, 1180), S(x + 250, 1180), S(x + 270, 1240), S(x, 1240)}), i % 2 ? "#e36f8f" : "#5aa9e6", 4);
    }
    s.Fill(Rect(0, 1350, kSw, 570), "#d8d2cf", 0);
    for (double x = 0; x < kSw; x += 120) s.Stroke(Poly({{x, 1350}, {x - 60, 1920}}, false), "#c4bcb8", 4);
    // The kerb comes after the paving lines and covers both their upper ends and the seam with the
    // houses.
    s.Fill(Rect(0, 1340, kSw, 20), "#b9b0ac", 0);
    s.Fill(Rect(950, 900, 16, 460), "#5b5b6e", 3);
    s.Fill(Circle(958, 880, 34), "#fff3b0", 4);
    a.File("BackGround/street.svg", s);
}

void Ballroom(Atelier& a) {
    Svg s = Scene();
    Gradient(s, "wall", "#c9b6e8", "#f2e9ff");
    for (double x : {90.0, 990.0}) {
        s.Fill(Rect(x - 50, 200, 100, 1200), "#f7f3ff", 5);
        s.Fill(Rect(x - 70, 180, 140, 40), "#e8dcff", 5);
        s.Fill(Rect(x - 70, 1380, 140, 40), "#e8dcff", 5);
    }
    s.Fill(Smooth({{240, 1400}, {240, 500}, {540, 260}, {840, 500}, {840, 1400}}), "#1f2a5a", 6);
    // Stars fall between 280 and 800 across and 420 and 1320 down. The radius is 3 + (i % 3), so 3
    // to 5.
    for (int i = 0; i < 25; ++i) s.Fill(Circle(280 + std::fmod(i * 97.0, 520), 420 + std::fmod(i * 61.0, 900), 3 + i % 3), "#fff6d0", 0);
    s.Fill(Circle(540, 120, 60), "#f6d35c", 5);
    for (int k = 0; k < 8; ++k) s.Fill(Circle(540 + std::cos(k * 0.785) * 110, 150 + std::sin(k * 0.785) * 30, 14), "#fff3b0", 3);
    s.Fill(Rect(0, 1400, kSw, 520), "#e9d9c4", 0);
    // Starting at -200 lets the diagonals enter from beyond the left edge. The first pair spans x
    // from -200 to 200 and crosses at (0, 1660).
    for (double x = -200; x < kSw; x += 160) {
        s.Stroke(Poly({{x, 1920}, {x + 400, 1400}}, false), "#d9c4a8", 3);
        s.Stroke(Poly({{x + 400, 1920}, {x, 1400}}, false), "#d9c4a8", 3);
    }
    s.Fill(Smooth({S(380, 1920), S(440, 1420), S(640, 1420), S(700, 1920)}), "#d35d6e", 0);
    a.File("BackGround/ballroom.svg", s);
}

void Night(Atelier& a) {
    Svg s = Scene();
    Gradient(s, "night", "#1e2450", "#5a4f9a");
    // The modulo binds first, so the radii are 6, 9, 12 and 15. Stars can lie as low as 1200; the
    // hills drawn later cover those behind them.
    for (int i = 0; i < 60; ++i) Star(s, std::fmod(i * 173.0, 1080), std::fmod(i * 89.0, 1200), 6 + i % 4 * 3, "#fff6d0", 0.9);
    s.Fill(Circle(800, 300, 110), "#fff3c4", 0);
    // The crescent is painted, not cut: this disc covers the upper right of the moon. It reaches x
    // = 950, past the moon's edge at 910, so its colour has to suit the sky when the gradient
    // changes.
    s.Fill(Circle(850, 270, 100), "#2a3266", 0);
    s.Fill(Smooth({{0, 1300}, {250, 1180}, {540, 1260}, {820, 1160}, {1080, 1240}, {1080, 1920}, {0, 1920}}), "#3d3a78", 0);
    s.Fill(Smooth({{0, 1480}, {360, 1420}, {720, 1480}, {1080, 1430}, {1080, 1920}, {0, 1920}}), "#4c4890", 0);
    for (int i = 0; i < 12; ++i) s.Fill(Circle(80 + i * 85, 1600 + std::fmod(i * 53.0, 200), 6), "#fff3a0", 0, 0.9);
    a.File("BackGround/night.svg", s);
}

// A café: a counter with cakes under a striped awning, a chequered floor.
void Cafe(Atelier& a) {
    Svg s = Scene();
    s.Raw("<rect width=\"1080\" height=\"1920\" fill=\"#fdf0dc\"/>");
    for (double x = 0; x < kSw; x += 135) s.Fill(Rect(x, 0, 68, 220), "#f29bb5", 0);
    // Each half-width of 34 matches half a stripe, so the ellipse rounds off the stripe's lower
    // end. Equal colour and no outline hide the join.
    for (double x = 0; x < kSw; x += 135) s.Fill(Ellipse(x + 34, 220, 34, 30), "#f29bb5", 0);
    s.Fill(Rect(120, 360, 360, 420), "#cfe9f5", 8);
    s.Fill(Rect(600, 360, 360, 420), "#cfe9f5", 8);
    for (double x : {300.0, 780.0}) s.Stroke(Poly({{x, 360}, {x, 780}}, false), "#ffffff", 12);
    s.Fill(Rect(0, 1000, kSw, 340), "#c98f62", 5);
    s.Fill(Rect(0, 980, kSw, 40), "#e6b88a", 4);
    for (int i = 0; i < 4; ++i) {
        const double x = 170 + i * 240;
        s.Fill(Ellipse(x, 976, 80, 14), "#ffffff", 3);
        s.Fill(Smooth({S(x - 50, 970), S(x - 46, 910), {x, 896}, S(x + 46, 910), S(x + 50, 970)}), i % 2 ? "#f6c9d6" : "#fbe7c2", 4);
        s.Fill(Circle(x, 890, 12), "#e0505a", 3);
    }
    for (double y = 1340; y < kSh; y += 96)
        for (double x = 0; x < kSw; x += 96) s.Fill(Rect(x + (static_cast<int>(y / 96) % 2) * 96 - 96, y, 96, 96), "#efe1cf", 0);
    a.File("BackGround/cafe.svg", s);
}

// A flower garden under a morning sky, a white fence across it.
void Garden(Atelier& a) {
    Svg s = Scene();
    Gradient(s, "garden", "#bfe6f7", "#fdf3e1");
    Cloud(s, 260, 260, 1.2, 0.9);
    Cloud(s, 820, 400, 0.9, 0.9);
    s.Fill(Smooth({{0, 1200}, {360, 1130}, {720, 1180}, {1080, 1120}, {1080, 1920}, {0, 1920}}), "#a8d98f", 0);
    // Pickets are 44 wide and start 80 apart, leaving gaps of 36. The two rails come afterwards
    // and run across their front.
    for (double x = 20; x < kSw; x += 80) s.Fill(Smooth({S(x, 1300), S(x, 1130), {x + 22, 1100}, S(x + 44, 1130), S(x + 44, 1300)}), "#ffffff", 4);
    s.Fill(Rect(0, 1170, kSw, 22), "#ffffff", 4);
    s.Fill(Rect(0, 1250, kSw, 22), "#ffffff", 4);
    for (int i = 0; i < 26; ++i) {
        // Flower centres start at 1380 and petals reach 28 outwards, so the highest stop at 1352,
        // clear of the fence's foot at 1300.
        const double x = std::fmod(i * 157.0, 1080), y = 1380 + std::fmod(i * 97.0, 480);
        const char* petals[] = {"#f29bb5", "#f6d35c", "#b497e0", "#ffffff"};
        for (int k = 0; k < 5; ++k) s.Fill(Circle(x + std::cos(k * 1.2566) * 16, y + std::sin(k * 1.2566) * 16, 12), petals[i % 4], 0);
        s.Fill(Circle(x, y, 8), "#f6a04c", 0);
    }
    a.File("BackGround/garden.svg", s);
}

// A snowy evening: a pine wood, falling snow, a lamp's warm light.
void Snow(Atelier& a) {
    Svg s = Scene();
    Gradient(s, "snow", "#7d8fcf", "#dfe6f7");
    for (int i = 0; i < 7; ++i) {
        const double x = 80 + i * 160, y = 1100 + (i % 2) * 60;
        s.Fill(Poly({{x, y - 420}, {x + 110, y}, {x - 110, y}}), "#4f7a8a", 0);
        // At this height the tree is about 57.6 wide on each side of its axis, so snow at 60 hangs
        // slightly over the edge.
        s.Fill(Poly({{x, y - 420}, {x + 60, y - 200}, {x - 60, y - 200}}), "#ffffff", 0, 0.8);
    }
    s.Fill(Smooth({{0, 1250}, {360, 1200}, {720, 1260}, {1080, 1210}, {1080, 1920}, {0, 1920}}), "#f4f7ff", 0);
    for (int i = 0; i < 70; ++i) s.Fill(Circle(std::fmod(i * 131.0, 1080), std::fmod(i * 71.0, 1800), 4 + i % 3 * 2), "#ffffff", 0, 0.9);
    s.Fill(Rect(900, 900, 14, 400), "#3a3344", 0);
    s.Fill(Circle(907, 890, 30), "#fff1b8", 4);
    a.File("BackGround/snow.svg", s);
}

// A pastel studio: a backdrop roll, a spotlight, confetti.
void Studio(Atelier& a) {
    Svg s = Scene();
    Gradient(s, "studio", "#f6e9fb", "#e6d8f5");
    s.Fill(Smooth({{140, 0}, {940, 0}, {940, 1500}, {540, 1560}, {140, 1500}}), "#fbe3ec", 0);
    // Drawn after the backdrop so that the roll covers its upper edge.
    s.Fill(Rect(100, 0, 880, 60), "#c9b6e8", 5);
    s.Raw("<ellipse cx=\"540\" cy=\"1640\" rx=\"440\" ry=\"120\" fill=\"#ffffff\" fill-opacity=\"0.6\"/>");
    for (int i = 0; i < 40; ++i) {
        const char* c[] = {"#f29bb5", "#f6d35c", "#7fd1b0", "#8fb8e8", "#b497e0"};
        const double x = std::fmod(i * 211.0, 1080), y = std::fmod(i * 137.0, 1900);
        s.Fill(Rect(x, y, 18, 10), c[i % 5], 0, 0.9);
    }
    a.File("BackGround/studio.svg", s);
}

}  // namespace

// Each scene builds its own Svg, so the order of these calls affects no picture, just the order in
// which the files reach the Atelier.
void DrawScenes(Atelier& a) {
    Cafe(a);
    Garden(a);
    Snow(a);
    Studio(a);
    Bedroom(a);
    Park(a);
    Beach(a);
    Street(a);
    Ballroom(a);
    Night(a);
}

}  // namespace art
