#include "tools/artgen/Garment.hpp"

#include <cmath>

namespace art {

namespace {

using namespace doll;
using namespace garment;

template <typename F>
void Pair(Svg& svg, F draw) {
    draw(svg);
    svg.Open("transform=\"translate(1000,0) scale(-1,1)\"");
    draw(svg);
    svg.Close();
}

std::string Star4(double x, double y, double r) {
    return Poly({{x, y - r}, {x + r * 0.28, y - r * 0.28}, {x + r, y}, {x + r * 0.28, y + r * 0.28}, {x, y + r},
                 {x - r * 0.28, y + r * 0.28}, {x - r, y}, {x - r * 0.28, y - r * 0.28}});
}

std::string Heart(double x, double y, double s) {
    return Smooth({S(x, y - 0.35 * s), {x + 0.35 * s, y - 0.75 * s}, {x + 0.8 * s, y - 0.45 * s}, {x + 0.55 * s, y + 0.2 * s},
                   S(x, y + 0.7 * s), {x - 0.55 * s, y + 0.2 * s}, {x - 0.8 * s, y - 0.45 * s}, {x - 0.35 * s, y - 0.75 * s}});
}

// A hat presses the hair: everything of the hair above `line` within the hat's reach is cut.
Svg HatMask(const Pts& line) {
    Pts hole = line;
    hole.push_back(Pt{line.back().x, 0, true});
    hole.push_back(Pt{line.front().x, 0, true});
    hole.front().sharp = true;
    hole.back().sharp = true;
    return MaskWithHole(Poly(hole));
}

void Hats(Atelier& a) {
    {  // 1 beret, tilted.
        const std::string c = "#d9534f";
        Svg s = Canvas();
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
        Svg back = Canvas(), front = Canvas();
        back.Fill(Ellipse(500, 176, 262, 56), c);
        back.Fill(Ellipse(500, 176, 200, 36), Shade(c, 0.85), 0);
        front.Fill(Smooth({{338, 180}, {350, 110}, {410, 70}, {500, 60}, {590, 70}, {650, 110}, {662, 180}, {500, 196}}), c);
        front.Fill(Smooth({S(342, 150), {500, 164}, S(658, 150), S(661, 176), {500, 190}, S(339, 176)}), ribbon, 3);
        front.Fill(Smooth({{620, 170}, {662, 206}, {646, 226}, {610, 184}}), ribbon, 3);
        front.Fill(Smooth({{240, 186}, {300, 214}, {500, 232}, {700, 214}, {760, 186}, {740, 200}, {500, 218}, {260, 200}}), c, 3.5);
        for (double x = 380; x <= 620; x += 40) front.Stroke(Smooth({{x, 78}, {x + (x - 500) * 0.08, 140}}, false), Shade(c, 0.85), 2);
        a.Piece("Hat", "sunhat", 0, back);
        a.Piece("Hat", "sunhat", 1, front);
        a.Mask("Hat", "sunhat", HatMask({{300, 200}, {400, 194}, {500, 192}, {600, 194}, {700, 200}}));
    }
    {  // 3 knitted beanie with a pompom.
        const std::string c = "#7fb3d5";
        Svg s = Canvas();
        s.Fill(Smooth({S(336, 200), {344, 120}, {410, 66}, {500, 54}, {590, 66}, {656, 120}, S(664, 200), {500, 190}}), c);
        for (double x = 380; x <= 620; x += 30) s.Stroke(Smooth({{x, 76 + std::abs(x - 500) * 0.3}, {x + (x - 500) * 0.15, 180}}, false), Shade(c, 0.85), 3);
        s.Fill(Smooth({S(330, 180), {500, 172}, S(670, 180), S(668, 222), {500, 212}, S(332, 222)}), Shade(c, 0.9), 3.5);
        for (double x = 350; x <= 650; x += 20) s.Stroke(Poly({{x, 184}, {x, 214}}, false), Shade(c, 0.78), 2);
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
        s.Fill(Smooth({{360, 190}, {500, 176}, {640, 190}, {664, 214}, {500, 222}, {336, 214}}), Shade(c, 0.85), 3.5);
        s.Fill(Smooth({{470, 110}, {500, 96}, {530, 110}, {500, 140}}), "#ffffff", 2.5);
        a.Piece("Hat", "cap", 1, s);
        a.Mask("Hat", "cap", HatMask({{330, 206}, {420, 196}, {500, 194}, {580, 196}, {670, 206}}));
    }
}

void Glasses(Atelier& a) {
    const double y = kEyeY;
    {  // 1 round frames.
        const std::string c = "#a0522d";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Circle(500 + kEyeDx, y, 42), "#ffffff", 0, 0.22);
            v.Stroke(Circle(500 + kEyeDx, y, 42), c, 6);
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
}

void Necklaces(Atelier& a) {
    {  // 1 pearls with a gem.
        Svg s = Canvas();
        for (int i = 0; i <= 14; ++i) {
            const double t = i / 14.0, ang = M_PI * (0.1 + 0.8 * t);
            s.Fill(Circle(500 - std::cos(ang) * 46, 486 + std::sin(ang) * 62, 7), "#f7f1ea", 2.5);
        }
        s.Fill(Smooth({S(500, 546), {516, 562}, S(500, 590), {484, 562}}), "#e26d8f", 2.5);
        a.Piece("Necklace", "pearls", 0, s);
    }
    {  // 2 fine chain with a heart.
        Svg s = Canvas();
        s.Stroke(Smooth({{468, 484}, {480, 530}, {500, 552}, {520, 530}, {532, 484}}, false), "#d9b45a", 3);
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
}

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
            v.Fill(Circle(640, 374, 6), "#e86a92", 2);
        });
        a.Piece("Earrings", "hoops", 0, s);
    }
    {  // 3 drops.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Circle(640, 342, 4), "#d9b45a", 0);
            v.Stroke(Poly({{640, 344}, {640, 360}}, false), "#d9b45a", 2.5);
            v.Fill(Smooth({S(640, 358), {652, 382}, {640, 394}, {628, 382}}), "#8d6ad9", 2.5);
        });
        a.Piece("Earrings", "drops", 0, s);
    }
}

void Bracelets(Atelier& a) {
    const double wx = (ArmOuterX(918) + ArmInnerX(918)) / 2;
    {  // 1 beads.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            const char* colours[] = {"#f28aa0", "#f6c35c", "#7fd1b0", "#7fb3d5", "#b497e0"};
            for (int i = 0; i < 7; ++i) v.Fill(Circle(wx - 20 + i * 6.7, 918 + std::sin(i * 0.9) * 3, 6), colours[i % 5], 2);
        });
        a.Piece("Bracelet", "beads", 0, s);
    }
    {  // 8 charm bangle.
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth({S(wx - 24, 908), {wx, 914}, S(wx + 24, 908), S(wx + 24, 920), {wx, 926}, S(wx - 24, 920)}), "#e8c06a", 2.5);
            v.Fill(Heart(wx + 4, 938, 16), "#e0555f", 2);
        });
        a.Piece("Bracelet", "bangle", 0, s);
    }
}

void Belts(Atelier& a) {
    const double y = kWaistY - 10;
    auto band = [&](Svg& s, double h, const std::string& c) {
        s.Fill(Smooth({S(1000 - TorsoX(y) - 14, y), S(TorsoX(y) + 14, y), S(TorsoX(y + h) + 15, y + h), S(1000 - TorsoX(y + h) - 15, y + h)}), c, 3.5);
    };
    {  // 1 thin belt with a buckle.
        Svg s = Canvas();
        band(s, 18, "#8b5a3c");
        s.Fill(Smooth({S(486, y - 4), S(514, y - 4), S(514, y + 22), S(486, y + 22)}), "#f2d479", 2.5);
        s.Fill(Smooth({S(493, y + 3), S(507, y + 3), S(507, y + 15), S(493, y + 15)}), "#8b5a3c", 0);
        a.Piece("Belt", "buckle", 0, s);
    }
    {  // 2 ribbon sash tied in a bow at the side.
        const std::string c = "#f29bb5";
        Svg s = Canvas();
        band(s, 30, c);
        const double bx = 560, by = y + 14;
        s.Fill(Smooth({{bx, by}, {bx - 40, by - 30}, {bx - 44, by + 24}}), c, 3);
        s.Fill(Smooth({{bx, by}, {bx + 40, by - 30}, {bx + 44, by + 24}}), c, 3);
        s.Fill(Smooth({{bx - 6, by + 6}, {bx - 26, by + 80}, {bx - 6, by + 74}}), c, 3);
        s.Fill(Smooth({{bx + 6, by + 6}, {bx + 30, by + 76}, {bx + 10, by + 78}}), c, 3);
        s.Fill(Circle(bx, by, 10), Shade(c, 0.85), 3);
        a.Piece("Belt", "sash", 0, s);
    }
}

void Bags(Atelier& a) {
    {  // 1 shoulder bag across the body.
        const std::string c = "#c98a5a";
        Svg s = Canvas();
        s.Stroke(Smooth({{430, 494}, {540, 680}, {640, 870}}, false), Shade(c, 0.8), 9);
        s.Fill(Smooth({S(600, 860), S(730, 860), S(736, 960), {666, 972}, S(596, 960)}), c);
        s.Fill(Smooth({S(598, 858), S(732, 858), S(728, 910), {666, 924}, S(602, 910)}), Shade(c, 0.88), 3.5);
        s.Fill(Circle(666, 914, 7), "#f2d479", 2.5);
        a.Piece("Bag", "shoulder", 0, s);
    }
    {  // 2 tote carried in the hand.
        const std::string c = "#7fb3d5";
        Svg s = Canvas();
        s.Stroke(Smooth({{644, 1040}, {660, 980}, {690, 976}, {712, 1040}}, false), Shade(c, 0.75), 7);
        s.Fill(Smooth({S(620, 1030), S(770, 1030), S(780, 1170), S(612, 1170)}), c);
        s.Fill(Heart(696, 1100, 36), "#ffffff", 0, 0.9);
        a.Piece("Bag", "tote", 0, s);
    }
    {  // 3 heart purse on a chain.
        const std::string c = "#e86a92";
        Svg s = Canvas();
        s.Stroke(Smooth({{430, 494}, {540, 700}, {650, 880}}, false), "#e8c06a", 4);
        s.Fill(Heart(664, 924, 84), c);
        s.Fill(Ellipse(646, 904, 10, 7), "#ffffff", 0, 0.6);
        a.Piece("Bag", "heart", 0, s);
    }
}

// Gloves and over-sleeves follow the arms, from `top` down (to the fingertips for gloves).
Pts ArmPiece(double top, double bottom, double ease, bool hand) {
    Pts r;
    for (double y = top; y < bottom; y += 60) r.push_back(Pt{ArmOuterX(y) + ease, y});
    r.push_back(Pt{ArmOuterX(bottom) + ease, bottom});
    if (hand) {
        for (const Pt& p : Pts{{712, 962}, {716, 1002}, {702, 1032}, {680, 1036}, {664, 1012}, {658, 976}}) r.push_back(p);
    } else {
        r.back().sharp = true;
        r.push_back(Pt{ArmInnerX(bottom) - ease, bottom + 2, true});
    }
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
            for (int i = 0; i <= 6; ++i) lace.push_back(Pt{ArmInnerX(900) - 10 + (ArmOuterX(900) - ArmInnerX(900) + 20) * i / 6.0, (i % 2) ? 912.0 : 900.0});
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
            v.Stroke(Smooth({{ArmOuterX(740) - 2, 740}, {ArmOuterX(880) - 2, 880}}, false), Shade(c, 1.3, 0.6), 4, 0.6);
        });
        a.Piece("Gloves", "opera", 0, s);
    }
}

void Oversleeves(Atelier& a) {
    {  // 1 frilled detached sleeves on the upper arm.
        const std::string c = "#f29bb5";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(580, 690, 16, false)), c);
            Pts frill;
            for (int i = 0; i <= 6; ++i) frill.push_back(Pt{ArmInnerX(690) - 24 + (ArmOuterX(690) - ArmInnerX(690) + 48) * i / 6.0, (i % 2) ? 716.0 : 700.0});
            v.Fill(Smooth(Join(frill, {{ArmOuterX(680) + 20, 684}, {ArmInnerX(680) - 20, 684}})), Shade(c, 1.06, 0.7), 3);
            v.Fill(Smooth({S(ArmInnerX(580) - 18, 576), S(ArmOuterX(580) + 18, 576), S(ArmOuterX(596) + 18, 596), S(ArmInnerX(596) - 18, 596)}), "#ffffff", 3);
        });
        a.Piece("Oversleeve", "frill", 0, s);
    }
    {  // 2 striped arm warmers on the forearm.
        const std::string c = "#f6c35c";
        Svg s = Canvas();
        Pair(s, [&](Svg& v) {
            v.Fill(Smooth(ArmPiece(780, 930, 7, false)), c);
            for (double y = 800; y < 920; y += 30)
                v.Fill(Smooth({S(ArmInnerX(y) - 7, y), S(ArmOuterX(y) + 7, y), S(ArmOuterX(y + 12) + 7, y + 12), S(ArmInnerX(y + 12) - 7, y + 12)}),
                       "#ffffff", 0, 0.9);
        });
        a.Piece("Oversleeve", "warmers", 0, s);
    }
}

}  // namespace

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
