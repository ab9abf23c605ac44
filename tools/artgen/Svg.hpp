#pragma once
#include <map>
#include <string>
#include <vector>

// A tiny vector toolkit for the wardrobe generator: smooth outlines through a few control points,
// mirrored halves for front-facing symmetric pieces, and colours shaded in HSV so outlines and
// shadows stay in the family of their fill (they follow it when the game shifts the hue).
namespace art {

struct Pt {
    double x = 0;
    double y = 0;
    bool sharp = false;  // a corner: the outline does not round it
};
using Pts = std::vector<Pt>;

inline Pt S(double x, double y) { return Pt{x, y, true}; }

std::string Num(double v);
/// Closed or open smooth path through every point (Catmull-Rom turned into cubic Béziers).
std::string Smooth(const Pts& pts, bool closed = true);
/// Straight segments.
std::string Poly(const Pts& pts, bool closed = true);
std::string Circle(double cx, double cy, double r);
std::string Ellipse(double cx, double cy, double rx, double ry);

/// Points mirrored about the vertical line x = cx, order kept.
Pts Mirror(const Pts& pts, double cx = 500);
Pts Reverse(Pts pts);
/// A symmetric loop from its right half, listed from a point on the axis to another point on the
/// axis: the left half is the mirror of the inner points in reverse order.
Pts MirrorLoop(const Pts& rightHalf, double cx = 500);
Pts Offset(const Pts& pts, double dx, double dy);
Pts Scale(const Pts& pts, double sx, double sy, double cx, double cy);
Pts Join(const Pts& a, const Pts& b);

struct Colour {
    double r = 0, g = 0, b = 0;  // 0..1
};
Colour Hex(const std::string& hex);
std::string HexOf(const Colour& c);
/// Multiply value (and optionally saturation) in HSV.
std::string Shade(const std::string& hex, double value, double saturation = 1.0);

/// The cel tones of a base colour, all of its hue: the shadow darker and more saturated, the
/// highlight lighter and less saturated, so a recolour that turns the hue and scales saturation and
/// value alike keeps their order. `highlight` is empty for a near-white base, which has no room.
struct Tones {
    std::string shadow, base, highlight;
};
Tones CelTones(const std::string& base);

/// Bounding box of a path's points (control points included): x0, y0, x1, y1.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double W() const { return x1 - x0; }
    double H() const { return y1 - y0; }
};
Box PathBox(const std::string& d);
std::string Mix(const std::string& a, const std::string& b, double t);

/// One SVG document. Pieces share the doll canvas; scenes and stickers have their own.
class Svg final {
public:
    Svg(double w, double h) : w_(w), h_(h) {}
    /// Doll pieces are cel shaded: every outlined opaque shape gets a shadow and a highlight band.
    Svg& Cel(bool on) {
        cel_ = on;
        return *this;
    }
    /// No highlight band: for a design whose colour variants turn it white, where a highlight
    /// has no room left.
    Svg& Shine(bool on) {
        shine_ = on;
        return *this;
    }
    /// A filled shape with a soft outline in a darker shade of its own fill (none when width is 0);
    /// cel shaded when the document is and the shape is outlined, opaque and not tiny.
    Svg& Fill(const std::string& d, const std::string& fill, double outline = 4.0, double opacity = 1.0);
    /// Always flat, whatever the document: for shapes that are themselves a shading mark.
    Svg& FlatFill(const std::string& d, const std::string& fill, double outline = 4.0, double opacity = 1.0);
    Svg& Stroke(const std::string& d, const std::string& colour, double width, double opacity = 1.0);
    Svg& Raw(const std::string& element);
    Svg& Open(const std::string& groupAttrs);
    Svg& Close();
    Svg& Def(const std::string& def);
    /// An id no other element of this document uses, for a clip path of the caller's.
    std::string NewId(const std::string& stem) { return stem + std::to_string(++clips_); }
    std::string Str() const;
    bool Empty() const { return body_.empty(); }

private:
    void CelFill(const std::string& d, const Box& box, const std::string& fill, double outline);

    double w_, h_;
    bool cel_ = false;
    bool shine_ = true;
    int clips_ = 0;
    std::string defs_;
    std::string body_;
};

/// What the generator writes: per category folder, file name -> document.
struct Output {
    std::map<std::string, std::string> files;  // path relative to assets/art -> SVG text
    void Put(const std::string& path, const Svg& svg) { files[path] = svg.Str(); }
};

}  // namespace art
