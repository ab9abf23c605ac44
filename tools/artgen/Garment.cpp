/*
 * Builds garment outlines as point lists on a picture where x = 500 is the body's axis and y grows
 * downwards. The half outlines start and end on that axis so that a mirrored copy can complete
 * them, while the sleeve and the single leg run down the outer edge and back up the inner one.
 * Side widths come mostly from the body lines at each height plus ease, with flare or puff blended
 * in. The print and mask functions work on path strings instead of points.
 */
#include "tools/artgen/Garment.hpp"

#include <algorithm>
#include <cmath>

namespace art::garment {

using namespace doll;

Pts TorsoRight(const Torso& t) {
    Pts r;
    // A positive shoulderY replaces the neckline altogether, so neckDepth, neckHalf and vNeck have
    // no effect on such a cut.
    if (t.shoulderY > 0) {
        r.push_back(Pt{500, t.shoulderY + 6});
        r.push_back(Pt{580, t.shoulderY});
        r.push_back(Pt{TorsoX(t.shoulderY + 20) + t.ease + 6, t.shoulderY + 4, true});
    } else {
        r.push_back(Pt{500, t.neckDepth, t.vNeck});
        if (t.vNeck) r.push_back(Pt{500 + t.neckHalf * 0.6, (t.neckDepth + 486) / 2});
        else r.push_back(Pt{500 + t.neckHalf * 0.75, t.neckDepth - (t.neckDepth - 484) * 0.35});
        r.push_back(Pt{500 + t.neckHalf, 484, true});
        r.push_back(Pt{580, 496});
        r.push_back(Pt{640 + t.ease * 0.4, 520});
        r.push_back(Pt{650 + t.ease * 0.5, 556});
    }
    const double top = std::max(t.shoulderY > 0 ? t.shoulderY + 40 : 600.0, 600.0);
    for (double y = top; y < t.hemY - 30; y += 60) {
        // The flare grows from nothing at the waist to full width at the hem; the max keeps the
        // divisor above zero when the hem sits at or above the waist.
        const double flare = t.hemFlare * std::clamp((y - kWaistY) / std::max(1.0, t.hemY - kWaistY), 0.0, 1.0);
        r.push_back(Pt{TorsoX(y) + t.ease + flare, y});
    }
    r.push_back(Pt{TorsoX(t.hemY) + t.ease + t.hemFlare + 4, t.hemY, true});
    r.push_back(Pt{560, t.hemY + 6});
    r.push_back(Pt{500, t.hemY + 8});
    return r;
}

Pts Sleeve(double endY, double puff, double ease, double cuffFlare) {
    Pts outer, inner;
    outer.push_back(Pt{596, 500});
    outer.push_back(Pt{636 + puff * 0.5, 514});
    for (double y = 560; y < endY; y += 70) {
        // Puff fades out by y = 660: a puff of 30 adds 25 at y = 560, 7.5 at 630 and nothing from
        // 700 on.
        const double p = puff * std::max(0.0, 1.0 - (y - 540) / 120.0);
        outer.push_back(Pt{ArmOuterX(y) + ease + p, y});
    }
    outer.push_back(Pt{ArmOuterX(endY) + ease + cuffFlare, endY, true});
    // From here the outline climbs the inner arm, so ease and flare are subtracted to move this
    // edge towards the body.
    inner.push_back(Pt{ArmInnerX(endY) - ease - cuffFlare * 0.5, endY + 4, true});
    for (double y = endY - 60; y > 600; y -= 70) inner.push_back(Pt{ArmInnerX(y) - ease, y});
    inner.push_back(Pt{612, 600});
    inner.push_back(Pt{604, 540});
    return Join(outer, inner);
}

Pts SkirtRight(double waistY, double hemY, double hemHalf, double hipEase, double hemDip) {
    Pts r = {{500, waistY}, {TorsoX(waistY) + 6, waistY, true}};
    // On a short skirt the hip point moves up to halfway, so it stays above the hem: waist 700 and
    // hem 800 put it no lower than 750.
    const double hipY = std::min(kHipY, waistY + (hemY - waistY) * 0.5);
    r.push_back(Pt{TorsoX(hipY) + hipEase, hipY});
    r.push_back(Pt{500 + hemHalf, hemY, true});
    r.push_back(Pt{500 + hemHalf * 0.5, hemY + hemDip * 0.7});
    r.push_back(Pt{500, hemY + hemDip});
    return r;
}

Pts HipsRight(double waistY, double ease) {
    return {{500, waistY}, {TorsoX(waistY) + ease, waistY, true}, {TorsoX(850) + ease, 850}, {TorsoX(kHipY) + ease, kHipY},
            {LegOuterX(990) + ease, 990}, {560, 1010}, {500, 1004}};
}

Pts LegRight(double topY, double hemY, double ease, double hemFlare) {
    Pts outer, inner;
    outer.push_back(Pt{LegOuterX(topY) + ease, topY});
    for (double y = topY + 80; y < hemY - 40; y += 90) {
        // Flare starts below y = 1100 and grows evenly to the hem, so with hemY 1500 a point at
        // 1300 gets half of it.
        const double f = hemFlare * std::clamp((y - 1100) / std::max(1.0, hemY - 1100), 0.0, 1.0);
        outer.push_back(Pt{LegOuterX(y) + ease + f, y});
    }
    outer.push_back(Pt{LegOuterX(hemY) + ease + hemFlare, hemY, true});
    // The floor of 504 keeps the inner edge right of the axis, however large ease and flare are,
    // so the leg can't cross into its mirror image.
    inner.push_back(Pt{std::max(LegInnerX(hemY) - ease - hemFlare * 0.6, 504.0), hemY + 4, true});
    for (double y = hemY - 80; y > std::max(topY, kCrotchY) + 20; y -= 90) inner.push_back(Pt{std::max(LegInnerX(y) - ease, 504.0), y});
    inner.push_back(Pt{504, std::max(topY, kCrotchY) - 8});
    inner.push_back(Pt{560, topY - 6});
    return Join(outer, inner);
}

Pts TrouserRight(double waistY, double hemY, double ease, double hemFlare) {
    Pts r = {{500, waistY}, {TorsoX(waistY) + ease, waistY, true}, {TorsoX(kHipY) + ease, kHipY}};
    for (double y = 980; y < hemY - 40; y += 100) {
        const double f = hemFlare * std::clamp((y - 1100) / std::max(1.0, hemY - 1100), 0.0, 1.0);
        r.push_back(Pt{LegOuterX(y) + ease + f, y});
    }
    r.push_back(Pt{LegOuterX(hemY) + ease + hemFlare, hemY, true});
    r.push_back(Pt{std::max(LegInnerX(hemY) - ease - hemFlare * 0.6, 504.0), hemY + 4, true});
    for (double y = hemY - 90; y > kCrotchY + 20; y -= 100) r.push_back(Pt{std::max(LegInnerX(y) - ease, 503.0), y});
    r.push_back(Pt{500, kCrotchY + 8, true});
    return r;
}

void PrintOn(Svg& svg, const std::string& shape, Print print, const std::string& ink, double scale) {
    if (print == Print::None) return;
    const Box b = PathBox(shape);
    const std::string id = svg.NewId("print");
    svg.Def("<clipPath id=\"" + id + "\"><path d=\"" + shape + "\"/></clipPath>");
    // The motifs are laid over the whole bounding box and this group clips them to the shape. It
    // has to be closed at the end, so None returns before it is opened.
    svg.Open("clip-path=\"url(#" + id + ")\"");
    // The loops below advance by multiples of this, so scale has to be above zero for them to end.
    const double step = 44 * scale;
    auto heart = [&](double x, double y, double r) {
        return Smooth({S(x, y - r * 0.35), {x + r * 0.5, y - r}, {x + r, y - r * 0.45}, {x + r * 0.6, y + r * 0.2}, S(x, y + r * 0.8),
                       {x - r * 0.6, y + r * 0.2}, {x - r, y - r * 0.45}, {x - r * 0.5, y - r}});
    };
    auto star = [&](double x, double y, double r) {
        return Poly({{x, y - r}, {x + r * 0.28, y - r * 0.28}, {x + r, y}, {x + r * 0.28, y + r * 0.28}, {x, y + r},
                     {x - r * 0.28, y + r * 0.28}, {x - r, y}, {x - r * 0.28, y - r * 0.28}});
    };
    switch (print) {
    case Print::Stripes:
        for (double y = b.y0 + step * 0.5; y < b.y1; y += step)
            svg.FlatFill(Poly({{b.x0, y}, {b.x1, y}, {b.x1, y + step * 0.36}, {b.x0, y + step * 0.36}}), ink, 0, 0.85);
        break;
    case Print::Pinstripes:
        // Columns are counted from x = 500, not from the box edge, so the pattern stays centred on
        // the body whatever the width of the shape.
        for (double x = 500 - step * 10; x < b.x1; x += step * 0.5)
            if (x > b.x0) svg.Stroke(Poly({{x, b.y0}, {x, b.y1}}, false), ink, 2.5 * scale, 0.7);
        break;
    case Print::Checks:
        // Both band directions are see-through at 0.32, so the squares where they cross build up
        // to about 0.54 and give a third tone.
        for (double y = b.y0; y < b.y1; y += step)
            svg.FlatFill(Poly({{b.x0, y}, {b.x1, y}, {b.x1, y + step * 0.5}, {b.x0, y + step * 0.5}}), ink, 0, 0.32);
        for (double x = 500 - step * 12; x < b.x1; x += step)
            if (x + step * 0.5 > b.x0) svg.FlatFill(Poly({{x, b.y0}, {x + step * 0.5, b.y0}, {x + step * 0.5, b.y1}, {x, b.y1}}), ink, 0, 0.32);
        break;
    case Print::Argyle:
        // Diamonds are one step wide and 1.4 steps tall, matching their spacing, so their corners
        // touch; the extra step at the borders fills the edges with partial diamonds.
        for (double y = b.y0; y < b.y1 + step; y += step * 1.4)
            for (double x = 500 - step * 10; x < b.x1 + step; x += step)
                if (x > b.x0 - step)
                    svg.FlatFill(Poly({{x, y - step * 0.7}, {x + step * 0.5, y}, {x, y + step * 0.7}, {x - step * 0.5, y}}), ink, 0,
                                 (static_cast<int>((x + y) / step) % 2) ? 0.5 : 0.25);
        break;
    case Print::Dots:
    case Print::Hearts:
    case Print::Stars:
    case Print::Flowers: {
        int row = 0;
        for (double y = b.y0 + step * 0.4; y < b.y1; y += step * 0.9, ++row)
            for (double x = 500 - step * 12 + (row % 2) * step * 0.5; x < b.x1; x += step) {
                if (x < b.x0) continue;
                const double r = 7 * scale;
                if (print == Print::Dots) svg.FlatFill(Circle(x, y, r), ink, 0, 0.9);
                else if (print == Print::Hearts) svg.FlatFill(heart(x, y, r * 1.4), ink, 0, 0.9);
                else if (print == Print::Stars) svg.FlatFill(star(x, y, r * 1.6), ink, 0, 0.9);
                else {
                    // Petal centres lie 72 degrees apart, about 1.18 r from each other, and each
                    // petal is 1.5 r across, so neighbours overlap into one flower.
                    for (int k = 0; k < 5; ++k) {
                        const double ang = k * 2 * M_PI / 5;
                        svg.FlatFill(Circle(x + std::cos(ang) * r, y + std::sin(ang) * r, r * 0.75), ink, 0, 0.9);
                    }
                    svg.FlatFill(Circle(x, y, r * 0.5), "#f6c35c", 0);
                }
            }
        break;
    }
    case Print::None: break;
    }
    svg.Close();
}

Svg MaskWithHole(const std::string& holePath) {
    Svg svg = Canvas();
    // Even-odd filling counts the canvas rectangle and the hole as two layers, so the area inside
    // both is left empty.
    svg.Raw("<path fill-rule=\"evenodd\" fill=\"#000000\" d=\"M0,0H1000V1800H0Z " + holePath + "\"/>");
    return svg;
}

Svg MaskOf(const std::string& shapePath) {
    Svg svg = Canvas();
    svg.Raw("<path fill=\"#000000\" d=\"" + shapePath + "\"/>");
    return svg;
}

}  // namespace art::garment
