/*
 * Turns lists of points into SVG path strings, derives shades of a colour, and gathers styled
 * elements into one document. The path helpers return plain strings, which the Svg methods wrap in
 * elements and append to body_; gradients and clip paths collect in defs_. Call order is paint
 * order, since nothing is sorted later. Fill measures a path with PathBox to choose between a flat
 * shape and a cel-shaded one, and Str joins both buffers into the final text.
 */
#include "tools/artgen/Svg.hpp"

#include "engine/core/Hsv.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace art {

// Rounds to one decimal and drops a trailing .0, so 12.0 becomes 12. A small negative such as
// -0.04 prints as -0.0, is cut to -0 and ends as 0.
std::string Num(double v) {
    std::string s = fmt::format("{:.1f}", v);
    if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

static std::string P(const Pt& p) { return Num(p.x) + "," + Num(p.y); }

// Draws a Catmull-Rom curve as cubic Bézier segments, so the line passes through each given point.
// Fewer than two points give an empty string, and two give a straight line.
std::string Smooth(const Pts& pts, bool closed) {
    const size_t n = pts.size();
    if (n < 2) return "";
    if (n == 2) return std::string("M").append(P(pts[0])).append("L").append(P(pts[1])).append(closed ? "Z" : "");
    // Finds neighbours beyond the ends. A closed curve wraps around; n is added before the second
    // modulo because % keeps the sign in C++, so -1 becomes n - 1. An open curve repeats its end
    // point.
    auto at = [&](long i) -> const Pt& {
        if (closed) return pts[static_cast<size_t>(((i % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n))];
        return pts[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    std::string d = std::string("M").append(P(pts[0]));
    const long segs = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segs; ++i) {
        const Pt& p0 = at(i - 1);
        const Pt& p1 = at(i);
        const Pt& p2 = at(i + 1);
        const Pt& p3 = at(i + 2);
        // Each handle is a sixth of the distance between the neighbours on both sides. For the
        // closed square (0,0), (60,0), (60,60), (0,60) the first side gets handles (10,-10) and
        // (50,-10), so it bows outwards.
        Pt c1{p1.x + (p2.x - p0.x) / 6.0, p1.y + (p2.y - p0.y) / 6.0};
        Pt c2{p2.x - (p3.x - p1.x) / 6.0, p2.y - (p3.y - p1.y) / 6.0};
        // A sharp point puts its handle on the straight line to the other end, a third of the way
        // along, so the curve does not round it. If both ends are sharp the segment is straight.
        if (p1.sharp) c1 = Pt{p1.x + (p2.x - p1.x) / 3.0, p1.y + (p2.y - p1.y) / 3.0};
        if (p2.sharp) c2 = Pt{p2.x - (p2.x - p1.x) / 3.0, p2.y - (p2.y - p1.y) / 3.0};
        if (!closed && i == 0) c1 = Pt{p1.x + (p2.x - p1.x) / 3.0, p1.y + (p2.y - p1.y) / 3.0};
        d.append("C").append(P(c1)).append(" ").append(P(c2)).append(" ").append(P(p2));
    }
    if (closed) d += "Z";
    return d;
}

std::string Poly(const Pts& pts, bool closed) {
    std::string d;
    for (size_t i = 0; i < pts.size(); ++i) d.append(i == 0 ? "M" : "L").append(P(pts[i]));
    if (closed) d += "Z";
    return d;
}

std::string Circle(double cx, double cy, double r) { return Ellipse(cx, cy, r, r); }

// Starts at the leftmost point and draws two half arcs, 2 rx to the right and back. A single arc
// cannot do it, because SVG drops an arc whose end equals its start.
std::string Ellipse(double cx, double cy, double rx, double ry) {
    return fmt::format("M{},{}a{},{} 0 1,0 {},0a{},{} 0 1,0 {},0Z", Num(cx - rx), Num(cy), Num(rx), Num(ry),
                       Num(2 * rx), Num(rx), Num(ry), Num(-2 * rx));
}

// The points keep their order, so the mirrored shape runs the other way round. Use Reverse where
// the direction matters.
Pts Mirror(const Pts& pts, double cx) {
    Pts out;
    for (const Pt& p : pts) out.push_back(Pt{2 * cx - p.x, p.y, p.sharp});
    return out;
}

Pts Reverse(Pts pts) {
    std::reverse(pts.begin(), pts.end());
    return pts;
}

// The first and last points are taken to lie on the axis and are not repeated: A B C D becomes A B
// C D C' B'. The list must hold at least one point, as size() - 1 is unsigned.
Pts MirrorLoop(const Pts& rightHalf, double cx) {
    Pts out = rightHalf;
    for (size_t i = rightHalf.size() - 1; i-- > 1;) {
        const Pt& p = rightHalf[i];
        out.push_back(Pt{2 * cx - p.x, p.y, p.sharp});
    }
    return out;
}

Pts Offset(const Pts& pts, double dx, double dy) {
    Pts out;
    for (const Pt& p : pts) out.push_back(Pt{p.x + dx, p.y + dy, p.sharp});
    return out;
}

// The point (cx, cy) stays fixed, and a negative factor mirrors the shape across it.
Pts Scale(const Pts& pts, double sx, double sy, double cx, double cy) {
    Pts out;
    for (const Pt& p : pts) out.push_back(Pt{cx + (p.x - cx) * sx, cy + (p.y - cy) * sy, p.sharp});
    return out;
}

Pts Join(const Pts& a, const Pts& b) {
    Pts out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The leading # is optional. Text that does not parse leaves v at 0, so a word such as none comes
// out as black.
Colour Hex(const std::string& hex) {
    unsigned v = 0;
    std::sscanf(hex.c_str() + (hex[0] == '#' ? 1 : 0), "%x", &v);
    return Colour{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

std::string HexOf(const Colour& c) {
    auto b = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return fmt::format("#{:02x}{:02x}{:02x}", b(c.r), b(c.g), b(c.b));
}

// Keeps the hue and multiplies value and saturation, clamping both to 1. A value factor below 1
// darkens.
std::string Shade(const std::string& hex, double value, double saturation) {
    const Colour c = Hex(hex);
    const eng::Hsv<double> hsv = eng::RgbToHsv(c.r, c.g, c.b);
    const eng::Rgb<double> rgb =
        eng::HsvToRgb(hsv.h, std::clamp(hsv.s * saturation, 0.0, 1.0), std::clamp(hsv.v * value, 0.0, 1.0));
    return HexOf(Colour{rgb.r, rgb.g, rgb.b});
}

// t = 0 gives a and t = 1 gives b. Values outside that range extrapolate, and HexOf clamps the
// channels.
std::string Mix(const std::string& a, const std::string& b, double t) {
    const Colour x = Hex(a), y = Hex(b);
    return HexOf(Colour{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t});
}

// The shadow is darker and more saturated than the base, the highlight paler. Saturation 0.4 and
// value 0.8 give a shadow of 0.51 and 0.64 and a highlight of 0.22 and 0.93. Near-white colours
// get no highlight, as it would hardly show.
Tones CelTones(const std::string& base) {
    const Colour c = Hex(base);
    const eng::Hsv<double> hsv = eng::RgbToHsv(c.r, c.g, c.b);
    auto of = [&](double s, double v) {
        const eng::Rgb<double> rgb = eng::HsvToRgb(hsv.h, std::clamp(s, 0.0, 1.0), std::clamp(v, 0.0, 1.0));
        return HexOf(Colour{rgb.r, rgb.g, rgb.b});
    };
    Tones t;
    t.base = HexOf(c);
    t.shadow = of(hsv.s * 1.15 + 0.05, hsv.v * 0.80);
    if (!(hsv.v > 0.97 && hsv.s < 0.06)) t.highlight = of(hsv.s * 0.55, hsv.v + (1 - hsv.v) * 0.55 + 0.02);
    return t;
}

// Returns a box that holds the path but may be larger: it counts Bézier control points instead of
// solving the curve, which lies within their hull.
Box PathBox(const std::string& d) {
    Box b{1e9, 1e9, -1e9, -1e9};
    double x = 0, y = 0, sx = 0, sy = 0;
    auto add = [&](double px, double py) {
        b.x0 = std::min(b.x0, px);
        b.y0 = std::min(b.y0, py);
        b.x1 = std::max(b.x1, px);
        b.y1 = std::max(b.y1, py);
    };
    size_t i = 0;
    char cmd = 0;
    auto number = [&](double& out) {
        while (i < d.size() && (d[i] == ',' || d[i] == ' ' || d[i] == '\n')) ++i;
        if (i >= d.size() || !(std::isdigit(static_cast<unsigned char>(d[i])) || d[i] == '-' || d[i] == '.' || d[i] == '+'))
            return false;
        char* end = nullptr;
        out = std::strtod(d.c_str() + i, &end);
        i = static_cast<size_t>(end - d.c_str());
        return true;
    };
    while (i < d.size()) {
        if (std::isalpha(static_cast<unsigned char>(d[i]))) {
            cmd = d[i++];
            // Closing returns the pen to the start of the subpath, which matters when a relative
            // command follows.
            if (cmd == 'Z' || cmd == 'z') {
                x = sx;
                y = sy;
            }
            continue;
        }
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        double v[7];
        int n = 0;
        switch (up) {
        case 'H': case 'V': n = 1; break;
        case 'M': case 'L': case 'T': n = 2; break;
        case 'S': case 'Q': n = 4; break;
        case 'C': n = 6; break;
        case 'A': n = 7; break;
        default: n = 0;
        }
        bool ok = n > 0;
        for (int k = 0; k < n && ok; ++k) ok = number(v[k]);
        // Skipping one character guarantees progress when a command is unknown or its numbers run
        // out.
        if (!ok) {
            ++i;
            continue;
        }
        const double ox = rel ? x : 0, oy = rel ? y : 0;
        if (up == 'H') {
            x = ox + v[0];
        } else if (up == 'V') {
            y = oy + v[0];
        } else if (up == 'A') {
            // An arc can bulge past its end points by its radii; count the whole ellipse.
            add(x - v[0], y - v[1]);
            add(x + v[0], y + v[1]);
            x = ox + v[5];
            y = oy + v[6];
            add(x - v[0], y - v[1]);
            add(x + v[0], y + v[1]);
        } else {
            // All pairs of a relative curve count from the pen position before the command, so ox
            // and oy stay fixed until the loop ends.
            for (int k = 0; k + 1 < n; k += 2) add(ox + v[k], oy + v[k + 1]);
            x = ox + v[n - 2];
            y = oy + v[n - 1];
        }
        add(x, y);
        if (up == 'M') {
            sx = x;
            sy = y;
            cmd = rel ? 'l' : 'L';  // further pairs after a move are lines
        }
    }
    // With no points added the box is still inverted, and a default Box is returned instead.
    if (b.x0 > b.x1) return Box{};
    return b;
}

// Stacks the tones: the whole shape in shadow colour, then highlight and base inside two clips,
// and the outline last so that it covers the edges. A smaller side of 100 gives a shadow shift of
// 9 and a shine shift of 4; the clamps keep both in proportion on tiny and huge shapes.
void Svg::CelFill(const std::string& d, const Box& box, const std::string& fill, double outline) {
    Tones t = CelTones(fill);
    if (!shine_) t.highlight.clear();
    const double side = std::min(box.W(), box.H());
    const double shadow = std::clamp(side * 0.09, 3.0, 18.0), shine = std::clamp(side * 0.04, 2.0, 8.0);
    // The counter keeps clip ids unique within one Svg, not between drawings placed in the same
    // page.
    const std::string id = "cel" + std::to_string(++clips_);
    // Light comes from the upper left: the shadow stays where the shape shifted up-left leaves it,
    // the highlight where the shape shifted down-right does not reach.
    defs_ += "<clipPath id=\"" + id + "\"><path d=\"" + d + "\"/></clipPath>\n";
    defs_ += "<clipPath id=\"" + id + "s\"><path transform=\"translate(" + Num(-shadow) + "," + Num(-shadow * 0.7) +
             ")\" d=\"" + d + "\"/></clipPath>\n";
    std::string tones = t.shadow + " " + t.base + (t.highlight.empty() ? "" : " " + t.highlight);
    body_ += "<g class=\"cel\" data-cel=\"" + tones + "\">\n";
    body_ += "<path d=\"" + d + "\" fill=\"" + t.shadow + "\"/>\n";
    // Nested clips intersect, so the inner tones appear just where the shape and its shifted copy
    // overlap.
    body_ += "<g clip-path=\"url(#" + id + ")\"><g clip-path=\"url(#" + id + "s)\">\n";
    if (!t.highlight.empty()) {
        // The highlight fills the area first, and the shifted base then covers all but a strip at
        // the upper left.
        body_ += "<path d=\"" + d + "\" fill=\"" + t.highlight + "\"/>\n";
        body_ += "<path transform=\"translate(" + Num(shine) + "," + Num(shine) + ")\" d=\"" + d + "\" fill=\"" + t.base +
                 "\"/>\n";
    } else {
        body_ += "<path d=\"" + d + "\" fill=\"" + t.base + "\"/>\n";
    }
    body_ += "</g></g>\n";
    body_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + Shade(fill, 0.7, 1.5) + "\" stroke-width=\"" + Num(outline) +
             "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n</g>\n";
}

Svg& Svg::Fill(const std::string& d, const std::string& fill, double outline, double opacity) {
    // Cel shading needs an outline and an opaque fill, since its stacked layers would show through
    // each other.
    if (cel_ && outline > 0 && opacity >= 1.0) {
        const Box box = PathBox(d);
        // Details under 24 on their shorter measured side stay flat.
        if (std::min(box.W(), box.H()) >= 24) {
            CelFill(d, box, fill, outline);
            return *this;
        }
    }
    return FlatFill(d, fill, outline, opacity);
}

// Opacity applies to the fill alone; the outline stays solid. With an outline, the fill has to be
// a hex colour, because the line colour is derived from it through Shade.
Svg& Svg::FlatFill(const std::string& d, const std::string& fill, double outline, double opacity) {
    std::string e = "<path d=\"" + d + "\" fill=\"" + fill + "\"";
    if (opacity < 1.0) e += " fill-opacity=\"" + fmt::format("{:.2f}", opacity) + "\"";
    if (outline > 0) {
        e += " stroke=\"" + Shade(fill, 0.7, 1.5) + "\" stroke-width=\"" + Num(outline) +
             "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    }
    body_ += e + "/>\n";
    return *this;
}

Svg& Svg::Stroke(const std::string& d, const std::string& colour, double width, double opacity) {
    body_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + Num(width) +
             "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    if (opacity < 1.0) body_ += " stroke-opacity=\"" + fmt::format("{:.2f}", opacity) + "\"";
    body_ += "/>\n";
    return *this;
}

// The text is written unchanged, so the caller has to pass well-formed markup.
Svg& Svg::Raw(const std::string& element) {
    body_ += element + "\n";
    return *this;
}

// Each Open needs its own Close before Str, as nothing here counts open groups.
Svg& Svg::Open(const std::string& groupAttrs) {
    body_ += "<g " + groupAttrs + ">\n";
    return *this;
}

Svg& Svg::Close() {
    body_ += "</g>\n";
    return *this;
}

Svg& Svg::Def(const std::string& def) {
    defs_ += def + "\n";
    return *this;
}

// Definitions are written before the body, whatever order the calls came in. Nothing is changed,
// so it can be called again after more drawing.
std::string Svg::Str() const {
    std::string s = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">\n",
        Num(w_), Num(h_));
    if (!defs_.empty()) s += "<defs>\n" + defs_ + "</defs>\n";
    return s + body_ + "</svg>\n";
}

}  // namespace art
