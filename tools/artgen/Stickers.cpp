/*
 * Draws the small stickers on 240 by 240 canvases without a background and passes them to the
 * Atelier under StickerArt/. Each block in DrawStickers stands alone: it builds the silhouette as
 * a path string, gives that to Cut for the white border, then paints the coloured parts on top and
 * files the result. Cut has to come first because it fills the silhouette with solid white. Where
 * a silhouette is built from several parts, the same coordinates appear again in the fills and
 * must be kept in step.
 */
#include "tools/artgen/Doll.hpp"

#include <fmt/format.h>

#include <cmath>

namespace art {

namespace {

Svg Sticker() { return Svg(240, 240); }

// Stickers sit on photos of any colour: each gets a white die-cut border under its shape.
void Cut(Svg& s, const std::string& d) { s.Raw("<path d=\"" + d + "\" fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"18\" stroke-linejoin=\"round\"/>"); }

// Returns 2n points that alternate between r1 and r2, starting straight up and going clockwise on
// screen. Each one is marked sharp, so Smooth joins them with straight edges. For n = 5 the step
// is 36 degrees: with centre (120, 126) and radii 96 and 44 the first points are (120, 30) and
// about (145.9, 90.4).
Pts StarPts(double cx, double cy, double r1, double r2, int n) {
    Pts p;
    for (int i = 0; i < 2 * n; ++i) {
        const double ang = -M_PI / 2 + i * M_PI / n, r = (i % 2) ? r2 : r1;
        p.push_back(Pt{cx + std::cos(ang) * r, cy + std::sin(ang) * r, true});
    }
    return p;
}

// The outline points reach 0.8 s to each side, 0.75 s up and 0.7 s down from (x, y). With s = 120
// at (120, 120) they span 24 to 216 across and 30 to 204 down.
std::string HeartPath(double x, double y, double s) {
    return Smooth({S(x, y - 0.35 * s), {x + 0.35 * s, y - 0.75 * s}, {x + 0.8 * s, y - 0.45 * s}, {x + 0.55 * s, y + 0.2 * s},
                   S(x, y + 0.7 * s), {x - 0.55 * s, y + 0.2 * s}, {x - 0.8 * s, y - 0.45 * s}, {x - 0.35 * s, y - 0.75 * s}});
}

}  // namespace

void DrawStickers(Atelier& a) {
    // The name becomes the file stem. Call it last in a block, when the drawing is complete.
    auto put = [&](const char* name, Svg& s) { a.File(std::string("StickerArt/") + name + ".svg", s); };
    {
        Svg s = Sticker();
        // Five points reach 96 above the centre but just 77.7 below it, so the centre sits at 126
        // instead of 120 to bring the star nearer the middle of the canvas.
        const std::string d = Smooth(StarPts(120, 126, 96, 44, 5));
        Cut(s, d);
        s.Fill(d, "#f6d35c", 5);
        s.Fill(Ellipse(96, 104, 14, 9), "#ffffff", 0, 0.7);
        put("star", s);
    }
    {
        Svg s = Sticker();
        const std::string d = HeartPath(120, 120, 120);
        Cut(s, d);
        s.Fill(d, "#f06292", 5);
        s.Fill(Ellipse(84, 86, 16, 10), "#ffffff", 0, 0.7);
        put("heart", s);
    }
    {
        Svg s = Sticker();
        std::string all;
        // Joining the petals into one path lets Cut draw a border around the whole flower. They
        // are filled one by one afterwards so that each keeps its own outline. At distance 52 with
        // radius 42 neighbours overlap by 32, and the yellow centre covers where they meet.
        for (int k = 0; k < 6; ++k) all += Circle(120 + std::cos(k * M_PI / 3) * 52, 120 + std::sin(k * M_PI / 3) * 52, 42);
        Cut(s, all);
        for (int k = 0; k < 6; ++k) s.Fill(Circle(120 + std::cos(k * M_PI / 3) * 52, 120 + std::sin(k * M_PI / 3) * 52, 42), "#f6a5c0", 4);
        s.Fill(Circle(120, 120, 34), "#f6d35c", 4);
        put("flower", s);
    }
    {
        Svg s = Sticker();
        const std::string face = Smooth({S(40, 40), {90, 80}, {150, 80}, S(200, 40), {208, 130}, {180, 196}, {120, 214}, {60, 196}, {32, 130}});
        Cut(s, face);
        s.Fill(face, "#f4b183", 5);
        s.Fill(Circle(88, 130, 10), "#3b2622", 0);
        s.Fill(Circle(152, 130, 10), "#3b2622", 0);
        s.Fill(Smooth({S(112, 156), S(128, 156), S(120, 166)}), "#e36f8f", 0);
        s.Stroke(Smooth({{104, 174}, {120, 182}, {136, 174}}, false), "#3b2622", 4);
        // The whiskers fan out: their inner ends are 12 apart and their tips 18. For i = -1 one
        // runs from y = 148 to 138, for i = 1 from 172 to 174. The second line mirrors the first
        // about x = 120.
        for (int i = -1; i <= 1; ++i) {
            s.Stroke(Poly({{70, 160.0 + i * 12}, {30, 156.0 + i * 18}}, false), "#3b2622", 3);
            s.Stroke(Poly({{170, 160.0 + i * 12}, {210, 156.0 + i * 18}}, false), "#3b2622", 3);
        }
        put("cat", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Poly({{36, 180}, {30, 70}, {80, 120}, {120, 50}, {160, 120}, {210, 70}, {204, 180}});
        Cut(s, d);
        s.Fill(d, "#f6c35c", 5);
        s.Fill(Poly({{36, 180}, {204, 180}, {204, 200}, {36, 200}}), "#e8a93c", 4);
        // Comparing doubles with == is exact here, because x takes the very literal 120.0 from the
        // list. It picks out the middle jewel.
        for (double x : {80.0, 120.0, 160.0}) s.Fill(Circle(x, 156, 11), x == 120 ? "#e0507a" : "#5aa9e6", 3);
        put("crown", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Smooth({{30, 160}, {40, 110}, {90, 100}, {110, 60}, {170, 70}, {190, 110}, {214, 130}, {206, 170}, {120, 176}});
        Cut(s, d);
        s.Fill(d, "#ffffff", 5);
        s.Fill(Circle(96, 134, 7), "#3b2622", 0);
        s.Fill(Circle(148, 134, 7), "#3b2622", 0);
        s.Fill(Ellipse(80, 150, 10, 6), "#f6a5c0", 0);
        s.Fill(Ellipse(164, 150, 10, 6), "#f6a5c0", 0);
        put("cloud", s);
    }
    {
        Svg s = Sticker();
        const char* bands[] = {"#f28aa0", "#f6c35c", "#7fd1b0", "#7fb3d5", "#b497e0"};
        // The silhouette is a half ring: out along radius 100, then back along radius 60 with the
        // sweep flag reversed, which leaves the inside of the arch open.
        Cut(s, "M20,190A100,100 0 0,1 220,190L180,190A60,60 0 0,0 60,190Z");
        for (int i = 0; i < 5; ++i) {
            // Band centres lie at radius r - 4, so 96, 87, 78, 69 and 60. The step of 9 is less
            // than the stroke width of 10, so neighbours overlap by 1 and no white shows between
            // them. The first band runs from x = 24 to 216.
            const double r = 100 - i * 9;
            s.Stroke(fmt::format("M{},190A{},{} 0 0,1 {},190", 120 - r + 4, r - 4, r - 4, 120 + r - 4), bands[i], 10);
        }
        put("rainbow", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Smooth({{120, 120}, {50, 60}, {30, 130}, {60, 170}}) + Smooth({{120, 120}, {190, 60}, {210, 130}, {180, 170}});
        Cut(s, d);
        s.Fill(Smooth({{120, 120}, {50, 60}, {30, 130}, {60, 170}}), "#e85d75", 5);
        s.Fill(Smooth({{120, 120}, {190, 60}, {210, 130}, {180, 170}}), "#e85d75", 5);
        s.Fill(Smooth({{112, 130}, {90, 210}, {110, 204}, {120, 140}, {130, 204}, {150, 210}, {128, 130}}), "#d14a63", 4);
        // The knot comes last to hide the point (120, 120), where both loops meet.
        s.Fill(Circle(120, 120, 20), "#d14a63", 4);
        put("bow", s);
    }
    {
        Svg s = Sticker();
        // Just the left wing is written out. Mirror about 120 gives the right one, turning x = 60
        // into 180, so an edit here changes both sides.
        const Pts wing = {{120, 120}, {60, 40}, {24, 80}, {50, 130}, {30, 180}, {80, 200}};
        Cut(s, Smooth(wing) + Smooth(Mirror(wing, 120)));
        s.Fill(Smooth(wing), "#b497e0", 5);
        s.Fill(Smooth(Mirror(wing, 120)), "#b497e0", 5);
        s.Fill(Circle(70, 90, 14), "#fff3b0", 0);
        s.Fill(Circle(170, 90, 14), "#fff3b0", 0);
        // The body spans 110 to 130 and covers the seam where the wings touch at x = 120.
        s.Fill(Ellipse(120, 130, 10, 56), "#5a4fa0", 3);
        s.Stroke(Smooth({{116, 80}, {104, 50}, {96, 44}}, false), "#5a4fa0", 3);
        s.Stroke(Smooth({{124, 80}, {136, 50}, {144, 44}}, false), "#5a4fa0", 3);
        put("butterfly", s);
    }
    {
        Svg s = Sticker();
        // Border and fills use separate copies of these numbers. The heads overlap the stems, the
        // left one reaching x = 114 over a stem from 104 to 116, so the note reads as one piece.
        const std::string d = Ellipse(80, 180, 34, 26) + Ellipse(170, 160, 34, 26) + Poly({{104, 176}, {104, 50}, {196, 30}, {196, 156}, {184, 156}, {184, 70}, {116, 86}, {116, 176}});
        Cut(s, d);
        s.Fill(Poly({{104, 176}, {104, 50}, {196, 30}, {196, 156}, {184, 156}, {184, 70}, {116, 86}, {116, 176}}), "#5b6fb5", 4);
        s.Fill(Ellipse(80, 180, 34, 26), "#5b6fb5", 4);
        s.Fill(Ellipse(170, 160, 34, 26), "#5b6fb5", 4);
        put("note", s);
    }
    {
        Svg s = Sticker();
        const std::string cup = Poly({{60, 130}, {180, 130}, {164, 210}, {76, 210}});
        const std::string cream = Smooth({{50, 136}, {50, 100}, {90, 70}, {120, 40}, {150, 70}, {190, 100}, {190, 136}});
        Cut(s, cup + cream);
        s.Fill(cup, "#7fb3d5", 4);
        // The stripes start at 134, above the cream's lower edge at 136. The cream is painted next
        // and hides their upper ends.
        for (double x = 80; x <= 160; x += 20) s.Stroke(Poly({{x, 134}, {x - 2, 206}}, false), "#5a8fb8", 3);
        s.Fill(cream, "#fbe3ec", 4);
        s.Fill(Circle(120, 44, 14), "#e0505a", 3);
        // Odd sprinkles sit 14 higher: i = 0 is stroked from (70, 112) to (80, 106), i = 1 from
        // (90, 98) to (100, 92). The comma at the line's end keeps the Stroke call inside the loop
        // without braces.
        for (int i = 0; i < 6; ++i) s.Fill(Poly({{70 + i * 20.0, 110}, {78 + i * 20.0, 104}}, false), i % 2 ? "#f6c35c" : "#7fd1b0", 0),
                                     s.Stroke(Poly({{70 + i * 20.0, 112 - (i % 2) * 14.0}, {80 + i * 20.0, 106 - (i % 2) * 14.0}}, false), i % 2 ? "#f6c35c" : "#7fd1b0", 5);
        put("cupcake", s);
    }
    {
        Svg s = Sticker();
        // Four tips with a small inner radius give long, thin rays. The small star reaches 186 +
        // 36 = 222, and its border 231, still inside the canvas.
        const std::string big = Smooth(StarPts(110, 120, 90, 22, 4)), small = Smooth(StarPts(186, 60, 36, 10, 4));
        Cut(s, big + small);
        s.Fill(big, "#8fd3f4", 4);
        s.Fill(small, "#f6a5c0", 3);
        s.Fill(Circle(56, 196, 10), "#f6d35c", 3);
        put("sparkle", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Smooth({{120, 30}, {190, 80}, {196, 150}, {150, 206}, {90, 206}, {44, 150}, {50, 80}});
        Cut(s, d);
        s.Fill(d, "#f28aa0", 5);
        s.Fill(Smooth({{120, 30}, {110, 10}, {134, 14}}), "#6fbf73", 3);
        // i % 3 is the column and i / 3, an integer division, the row. Eight seeds fill two rows
        // of three and leave the last place at (160, 160) empty.
        for (int i = 0; i < 8; ++i) s.Fill(Ellipse(80 + (i % 3) * 40, 80 + (i / 3) * 40, 4, 6), "#fff3b0", 0);
        put("strawberry", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Smooth({{60, 180}, {60, 90}, {120, 40}, {180, 90}, {180, 180}, {150, 200}, {120, 180}, {90, 200}});
        Cut(s, d);
        s.Fill(d, "#fbfbff", 5);
        s.Fill(Circle(96, 110, 9), "#3a3344", 0);
        s.Fill(Circle(144, 110, 9), "#3a3344", 0);
        s.Fill(Ellipse(120, 136, 10, 6), "#f29bb5", 0);
        put("ghost", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Smooth({{40, 150}, {60, 90}, {120, 70}, {180, 90}, {200, 150}, {120, 170}});
        // The border uses radius 30 for the foot, which is drawn with 26, so the white margin is
        // wider there.
        Cut(s, d + Circle(120, 190, 30));
        s.Fill(d, "#f6d35c", 5);
        s.Fill(Circle(120, 190, 26), "#f6d35c", 5);
        for (double x : {80.0, 120.0, 160.0}) s.Stroke(Poly({{x, 90}, {x, 160}}, false), "#d9a83a", 3);
        put("shell", s);
    }
    {
        Svg s = Sticker();
        const std::string cup = Smooth({S(60, 90), S(180, 90), {170, 200}, S(70, 200)});
        Cut(s, cup + Circle(190, 140, 30));
        // The handle goes before the cup, which then covers its left side. Its outer edge is 186 +
        // 24 + 5 = 215, within the cut circle that ends at 220 before its border.
        s.Stroke(Circle(186, 140, 24), "#c98a5a", 10);
        s.Fill(cup, "#fbe3ec", 5);
        s.Fill(Ellipse(120, 92, 60, 12), "#a0643c", 3);
        s.Stroke(Smooth({{100, 70}, {110, 44}, {100, 24}}, false), "#c9b6e8", 5);
        s.Stroke(Smooth({{140, 70}, {150, 44}, {140, 24}}, false), "#c9b6e8", 5);
        put("cocoa", s);
    }
    {
        Svg s = Sticker();
        // Twelve tips at 100 alternate with twelve notches at 70, one point each 15 degrees. With
        // the border the edge lies at 229.
        const std::string d = Smooth(StarPts(120, 120, 100, 70, 12));
        Cut(s, d);
        s.Fill(d, "#8fd3f4", 5);
        s.Fill(Circle(120, 120, 56), "#fbfbff", 4);
        // At size 60 the heart points span 72 to 168 across and 79 to 166 down, which fits the
        // white disc of radius 56.
        s.Fill(HeartPath(120, 124, 60), "#f28aa0", 3);
        put("badge", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Smooth({{40, 200}, {40, 110}, {120, 40}, {200, 110}, {200, 200}});
        Cut(s, d);
        s.Fill(d, "#bfe3a8", 5);
        s.Fill(Smooth({S(96, 200), S(96, 140), S(144, 140), S(144, 200)}), "#c98a5a", 4);
        // The roof follows the wall so that it hides the wall's peak at y = 40.
        s.Fill(Smooth({S(30, 116), {120, 30}, S(210, 116), S(190, 126), {120, 62}, S(50, 126)}), "#e0607e", 4);
        put("cottage", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Smooth({{120, 20}, {150, 90}, {220, 120}, {150, 150}, {120, 220}, {90, 150}, {20, 120}, {90, 90}});
        Cut(s, d);
        s.Fill(d, "#c9b6e8", 5);
        s.Fill(Circle(120, 120, 24), "#fff3b0", 3);
        put("twinkle", s);
    }
    {
        Svg s = Sticker();
        const std::string d = Smooth({{50, 180}, {60, 80}, {100, 50}, {140, 50}, {180, 80}, {190, 180}});
        Cut(s, d);
        s.Fill(d, "#f6c9a0", 5);
        s.Fill(Smooth({{60, 80}, {50, 30}, {96, 56}}), "#f6c9a0", 4);
        // Mirrors the left ear about x = 120 point by point, so the two lists have to be edited as
        // a pair.
        s.Fill(Smooth({{180, 80}, {190, 30}, {144, 56}}), "#f6c9a0", 4);
        s.Fill(Circle(96, 120, 8), "#3a3344", 0);
        s.Fill(Circle(144, 120, 8), "#3a3344", 0);
        s.Fill(Ellipse(120, 142, 8, 5), "#e0607e", 0);
        put("fox", s);
    }
}

}  // namespace art
