#include "tools/artgen/Doll.hpp"

#include <fmt/format.h>

#include <cmath>

namespace art {

namespace {

struct Skin {
    // Names the pieces of both Figure and Head, so it ties the two together and must differ
    // between skins.
    const char* design;
    const char* fill;
    const char* blush;  // knees, elbows, the shadow under the chin
    bool freckles;
};

void Figure(Atelier& a, const Skin& s) {
    using namespace doll;
    Svg svg = Canvas();
    // Lines and shadows on the skin are derived from s.fill through Shade, so a new skin needs no
    // extra colours for them.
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
    // The arms follow the torso so that their outlines stay whole where they overlap it, and the
    // thumb lines follow the arms or they would be painted over.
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
    // Ears come before the face, whose fill then covers their inner edges and makes them look
    // attached.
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
            // The remainder is zero only for dx = ±66, which sit at y = 342; ±80 and ±94 drop to
            // 350. A negative dx gives a negative remainder, but comparing with zero keeps both
            // cheeks alike. The cast is needed because % takes integers.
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

// Shown only in make-up mode, when hair and clothes are hidden: the hair combed back under a wide
// hair band, off the face, and a robe: the look of a vanity table rather than a bare doll.
void MakeUpWear(Atelier& a) {
    const std::string hair = "#8a5a3c", band = "#f49ab8";
    const Tones tone = CelTones(hair);
    Svg cap = Canvas();
    // The hair mass over the crown, its hairline a soft curve above the brows.
    const Pts mass = MirrorLoop({{500, 88}, {580, 94}, {640, 130}, {672, 190}, {676, 262}, {660, 300}, {640, 276}, {630, 236},
                                 {600, 212}, {552, 202}, {500, 206}});
    cap.Fill(Smooth(mass), hair, 4);
    // Combed back: strands from the hairline sweep up and over to the crown.
    for (double x : {420.0, 460.0, 500.0, 540.0, 580.0}) {
        const double base = 206 + std::abs(x - 500) * 0.06;
        cap.Stroke(Smooth({{x, base - 4}, {x + (x - 500) * 0.25, 150}, {500 + (x - 500) * 0.5, 100}}, false), tone.shadow, 3, 0.85);
    }
    for (int side : {1, -1}) {
        cap.Stroke(Smooth({{500 + side * 150.0, 270}, {500 + side * 160.0, 200}, {500 + side * 120.0, 130}}, false), tone.shadow, 3, 0.85);
    }
    cap.FlatFill(Smooth({{430, 126}, {470, 108}, {530, 106}, {574, 120}, {566, 130}, {530, 120}, {470, 122}, {438, 136}}), tone.highlight, 0, 0.9);
    a.Piece("Body", "makeup", 2, cap);

    // The band on a layer of its own over the hair: the hair layer takes the colour of the hair
    // the character wears, while the band keeps its pink.
    Svg bandSvg = Canvas();
    // The band across the head, a bow at the side.
    const Pts top = {{340, 226}, {380, 168}, {440, 140}, {500, 134}, {560, 140}, {620, 168}, {660, 226}};
    Pts ribbon = top;
    for (auto it = top.rbegin(); it != top.rend(); ++it) ribbon.push_back(Pt{500 + (it->x - 500) * 1.02, it->y + 34});
    ribbon.front().sharp = true;
    ribbon[top.size() - 1].sharp = true;
    ribbon[top.size()].sharp = true;
    ribbon.back().sharp = true;
    bandSvg.Fill(Smooth(ribbon), band, 4);
    bandSvg.Stroke(Smooth({{372, 206}, {440, 166}, {500, 158}, {560, 166}, {628, 206}}, false), Shade(band, 1.1, 0.5), 3, 0.8);
    const double bx = 628, by = 170;
    bandSvg.Fill(Smooth({S(bx, by), {bx + 44, by - 40}, {bx + 56, by + 10}}), band, 3.5);
    bandSvg.Fill(Smooth({S(bx, by), {bx - 26, by - 50}, {bx - 46, by - 8}}), band, 3.5);
    bandSvg.Fill(Circle(bx, by, 13), Shade(band, 0.85), 3);
    a.Piece("Body", "makeup", 4, bandSvg);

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
