/*
 * Draws five underwear sets, each with briefs as layer 0 and a top as layer 1. One routine builds
 * both from the shared body outlines: a flag picks a cropped sporty top or a camisole with straps,
 * and the print goes on before the trims so that they stay plain. No mask is set here; the tops
 * supply theirs.
 */
#include "tools/artgen/Garment.hpp"

namespace art {

namespace {

using namespace doll;
using namespace garment;

void Set(Atelier& a, const char* name, const std::string& c, bool sporty, Print print = Print::None,
         const std::string& ink = "#ffffff", bool frill = false) {
    // 0: the briefs, 1: the top.
    Svg low = Canvas();
    const Pts shorts = sporty ? TrouserRight(786, 1050, 6) : TrouserRight(790, 1000, 6);
    low.Fill(Smooth(MirrorLoop(shorts)), c);
    PrintOn(low, Smooth(MirrorLoop(shorts)), print, ink, 0.6);
    // The long first term reduces to 1000 - x, the mirror of the right corner x = TorsoX(790) + 6:
    // for x = 600 it is 600 - 2 * 100 = 400.
    low.Fill(Smooth({S(TorsoX(790) + 6 - 1000 + 1000 - 2 * (TorsoX(790) + 6 - 500), 786), S(TorsoX(790) + 6, 786),
                     S(TorsoX(812) + 6, 810), S(1000 - TorsoX(812) - 6, 810)}),
             Shade(c, 0.9), 3);
    if (!sporty) low.Fill(Smooth({{500, 806}, {512, 796}, {520, 806}, {512, 816}}), "#ffffff", 2);
    a.Piece("Underwear", name, 0, low);

    Svg top = Canvas();
    if (sporty) {
        const Torso t{.neckDepth = 540, .neckHalf = 52, .hemY = 700, .ease = 5};
        top.Fill(Smooth(MirrorLoop(TorsoRight(t))), c);
        PrintOn(top, Smooth(MirrorLoop(TorsoRight(t))), print, ink, 0.6);
        top.Fill(Smooth({S(410, 676), S(590, 676), S(592, 704), S(408, 704)}), Shade(c, 0.88), 3);
    } else {
        const Torso t{.hemY = 790, .ease = 4, .shoulderY = 596};
        top.Fill(Smooth(MirrorLoop(TorsoRight(t))), c);
        PrintOn(top, Smooth(MirrorLoop(TorsoRight(t))), print, ink, 0.6);
        if (frill) {
            Pts fr;
            // Walks right to left between mirrored ends: if TorsoX(790) + 12 were 600, x would run
            // from 600 to 400. Both ends fall on 806, and the points joined at 770 close the frill
            // over the hem.
            for (int i = 0; i <= 14; ++i) fr.push_back(Pt{TorsoX(790) + 12 - (2 * (TorsoX(790) + 12) - 1000) * i / 14.0, (i % 2) ? 790.0 : 806.0});
            top.Fill(Smooth(Join({{TorsoX(770) + 6, 770}}, Join(fr, {{1000 - TorsoX(770) - 6, 770}}))), Shade(c, 1.06, 0.7), 3);
        }
        top.Stroke(Smooth({{574, 600}, {568, 540}, {560, 494}}, false), Shade(c, 0.8), 5);
        top.Stroke(Smooth({{426, 600}, {432, 540}, {440, 494}}, false), Shade(c, 0.8), 5);
        Pts lace;
        for (int i = 0; i <= 12; ++i) lace.push_back(Pt{420 + 160.0 * i / 12, (i % 2) ? 608.0 : 598.0});
        top.Stroke(Smooth(lace, false), "#ffffff", 3);
        top.Fill(Smooth({{500, 624}, {512, 614}, {520, 624}, {512, 634}}), "#ffffff", 2);
    }
    a.Piece("Underwear", name, 1, top);
}

}  // namespace

// The frill flag has no effect on a sporty set.
void DrawUnderwear(Atelier& a) {
    Set(a, "cami", "#f6c1cf", false);
    Set(a, "sporty", "#9cc7e8", true);
    Set(a, "dotted", "#fbe3ec", false, Print::Dots, "#f08fb0", true);
    Set(a, "stripes", "#d8ecf8", true, Print::Stripes, "#7fb3d5");
    Set(a, "hearts", "#f6d5a8", false, Print::Hearts, "#e0607e");
}

}  // namespace art
