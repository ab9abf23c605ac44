#include "tools/artgen/Doll.hpp"

#include <fmt/format.h>

namespace art {

namespace {

struct Skin {
    const char* design;
    const char* fill;
    const char* blush;  // knees, elbows, the shadow under the chin
    bool freckles;
};

void Figure(Atelier& a, const Skin& s) {
    using namespace doll;
    Svg svg = Canvas();
    const Pts body = MirrorLoop(FigureRight());
    svg.Fill(Smooth(body), s.fill, 4);
    // The shadow the chin throws on the neck, collarbones and knees: soft marks that read at any size.
    svg.Fill(Ellipse(500, 438, 24, 12), Shade(s.fill, 0.9), 0);
    svg.Stroke(Smooth({{462, 512}, {480, 518}, {492, 516}}, false), Shade(s.fill, 0.8), 3);
    svg.Stroke(Smooth({{538, 512}, {520, 518}, {508, 516}}, false), Shade(s.fill, 0.8), 3);
    svg.Fill(Ellipse(440, 1246, 20, 12), s.blush, 0, 0.55);
    svg.Fill(Ellipse(560, 1246, 20, 12), s.blush, 0, 0.55);
    svg.Stroke(Smooth({{492, 820}, {500, 826}, {508, 820}}, false), Shade(s.fill, 0.82), 3);
    const Pts arm = ArmRight();
    svg.Fill(Smooth(arm), s.fill, 4);
    svg.Fill(Smooth(Mirror(arm)), s.fill, 4);
    // Thumbs.
    svg.Stroke(Smooth({{668, 968}, {676, 990}, {674, 1006}}, false), Shade(s.fill, 0.78), 3);
    svg.Stroke(Smooth({{332, 968}, {324, 990}, {326, 1006}}, false), Shade(s.fill, 0.78), 3);
    // Toes hint.
    svg.Stroke(Smooth({{546, 1676}, {556, 1682}}, false), Shade(s.fill, 0.8), 2.5);
    svg.Stroke(Smooth({{454, 1676}, {444, 1682}}, false), Shade(s.fill, 0.8), 2.5);
    a.Piece("Body", s.design, 0, svg);
}

void Head(Atelier& a, const Skin& s) {
    using namespace doll;
    Svg svg = Canvas();
    const std::string ear = Smooth({{626, 276}, {648, 280}, {658, 304}, {650, 334}, {630, 344}, {620, 320}});
    svg.Fill(ear, s.fill, 3.5);
    svg.Fill(Smooth(Mirror({{626, 276}, {648, 280}, {658, 304}, {650, 334}, {630, 344}, {620, 320}})), s.fill, 3.5);
    svg.Stroke(Smooth({{636, 296}, {646, 308}, {640, 326}}, false), Shade(s.fill, 0.82), 2.5);
    svg.Stroke(Smooth({{364, 296}, {354, 308}, {360, 326}}, false), Shade(s.fill, 0.82), 2.5);
    svg.Fill(Smooth(MirrorLoop(FaceRight())), s.fill, 3.5);
    // Nose and a quiet mouth line, so the face reads even with no lipstick on.
    svg.Stroke(Smooth({{496, 344}, {502, 354}, {494, 358}}, false), Shade(s.fill, 0.74), 3);
    svg.Stroke(Smooth({{484, 391}, {500, 396}, {516, 391}}, false), Shade(s.fill, 0.66, 1.3), 3.2);
    if (s.freckles) {
        for (double dx : {-94.0, -80.0, -66.0, 66.0, 80.0, 94.0}) {
            const double y = 342 + (static_cast<int>(dx) % 3 == 0 ? 0 : 8);
            svg.Fill(Circle(500 + dx, y, 2.6), Shade(s.fill, 0.7, 1.6), 0, 0.8);
        }
        // A little star beauty mark under the right eye.
        svg.Fill(Poly({{592, 366}, {596, 376}, {606, 378}, {598, 384}, {600, 394}, {592, 388}, {584, 394},
                       {586, 384}, {578, 378}, {588, 376}}),
                 "#f5a3c0", 0);
    }
    a.Piece("Body", s.design, 1, svg);
}

// Shown only in make-up mode, when hair and clothes are hidden: a towel turban and a robe, the
// look of a vanity table rather than a bare doll.
void MakeUpWear(Atelier& a) {
    Svg cap = Canvas();
    const Pts turban = MirrorLoop({{500, 64}, {576, 70}, {636, 104}, {672, 170}, {668, 240}, {646, 266},
                                   {616, 238}, {566, 214}, {500, 208}});
    cap.Fill(Smooth(turban), "#fbeef3", 4);
    cap.Stroke(Smooth({{360, 200}, {430, 150}, {520, 120}, {610, 118}}, false), "#f0c9d8", 5);
    cap.Stroke(Smooth({{344, 170}, {420, 112}, {540, 88}, {630, 100}}, false), "#f0c9d8", 5);
    cap.Fill(Smooth({{470, 78}, {500, 40}, {540, 52}, {548, 86}, {512, 100}}), "#fbeef3", 4);
    cap.Stroke(Smooth({{488, 70}, {512, 58}, {530, 70}}, false), "#f0c9d8", 4);
    a.Piece("Body", "makeup", 2, cap);

    Svg robe = Canvas();
    const Pts gown = MirrorLoop({S(500, 650), {520, 560}, {530, 490}, {604, 500}, {648, 524}, {672, 600},
                                 {686, 700}, {636, 712}, {628, 770}, {640, 900}, {500, 910}});
    robe.Fill(Smooth(gown), "#f7d6e2", 4);
    robe.Fill(Smooth({S(500, 650), {520, 560}, {530, 490}, {552, 494}, {540, 570}, S(506, 672)}), "#fff6f9", 3.5);
    robe.Fill(Smooth(Mirror({S(500, 650), {520, 560}, {530, 490}, {552, 494}, {540, 570}, S(506, 672)})), "#fff6f9", 3.5);
    robe.Stroke(Smooth({{640, 640}, {656, 690}}, false), "#e7b2c6", 3);
    robe.Stroke(Smooth({{360, 640}, {344, 690}}, false), "#e7b2c6", 3);
    a.Piece("Body", "makeup", 3, robe);
}

}  // namespace

void DrawBodies(Atelier& a) {
    const Skin skins[] = {
        {"fair", "#fde6d8", "#f6b7a8", false},
        {"honey", "#f0c39e", "#e39a82", false},
        {"cocoa", "#a9704d", "#8a4f3a", false},
        {"porcelain", "#fff0ec", "#f8b9c8", true},
        {"almond", "#d9a27a", "#c47f66", false},
    };
    for (const Skin& s : skins) {
        Figure(a, s);
        Head(a, s);
    }
    MakeUpWear(a);
}

}  // namespace art
