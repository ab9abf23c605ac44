/*
 * Guards the shading of doll pieces against colour variants that would flatten it. CheckShading
 * walks the catalogue's items and their pieces, reads each SVG once and keeps the tone lists that
 * CelTones finds in it. TonesSurvive then compares neighbouring tones by the luma RecolouredLuma
 * gives them, which comes from the engine's own recolour function. The first variant whose tones
 * come too close ends the check with an error.
 */
#include "tools/baker/Shading.hpp"

#include "engine/render/RecolourMath.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace tools {

// A token counts only with seven characters and a leading '#': "#102030" becomes 16, 32, 48.
// Others are skipped, and an attribute without a valid tone still adds an empty list.
std::vector<std::vector<Rgb8>> CelTones(const std::string& svgText) {
    std::vector<std::vector<Rgb8>> out;
    const std::string key = "data-cel=\"";
    for (size_t at = svgText.find(key); at != std::string::npos; at = svgText.find(key, at + 1)) {
        const size_t start = at + key.size(), end = svgText.find('"', start);
        if (end == std::string::npos) break;
        std::istringstream in(svgText.substr(start, end - start));
        std::vector<Rgb8> tones;
        std::string hex;
        while (in >> hex) {
            unsigned v = 0;
            if (hex.size() != 7 || hex[0] != '#' || std::sscanf(hex.c_str() + 1, "%x", &v) != 1) continue;
            tones.push_back(Rgb8{int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)});
        }
        out.push_back(std::move(tones));
    }
    return out;
}

double RecolouredLuma(const Rgb8& c, const Hsv& hsv) {
    uint8_t r = uint8_t(c.r), g = uint8_t(c.g), b = uint8_t(c.b);
    // At alpha 255 premultiplied and straight colour are the same, so the bytes can go in as they
    // are.
    if (!hsv.Identity()) eng::RecolourPremultiplied(r, g, b, 255, float(hsv.h), float(hsv.s), float(hsv.v));
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

bool TonesSurvive(const std::vector<Rgb8>& tones, const Hsv& hsv, std::string& why) {
    static const char* kNames[] = {"shadow", "base", "highlight"};
    // Starting at 1 lets lists of no or one tone pass; stopping at 3 keeps `kNames` in range.
    // Lumas 100 and 102 fail, 100 and 103 pass.
    for (size_t i = 1; i < tones.size() && i < 3; ++i) {
        const double below = RecolouredLuma(tones[i - 1], hsv), above = RecolouredLuma(tones[i], hsv);
        if (above - below < kMinToneStep) {
            why = fmt::format("the {} tone ({:.0f}) is not lighter than the {} tone ({:.0f})", kNames[i], above, kNames[i - 1],
                              below);
            return false;
        }
    }
    return true;
}

bool CheckShading(const Catalogue& cat, const fs::path& artDir, std::string& error) {
    std::map<std::string, std::vector<std::vector<Rgb8>>> files;
    for (const ItemRec& item : cat.items) {
        for (int pieceId : item.pieces) {
            const PieceRec* p = pieceId ? cat.Piece(pieceId) : nullptr;
            if (!p || p->kind != PieceRec::Doll || p->svg.empty()) continue;
            auto it = files.find(p->svg);
            if (it == files.end()) {
                std::ifstream in(artDir / p->svg, std::ios::binary);
                std::stringstream ss;
                ss << in.rdbuf();
                it = files.emplace(p->svg, CelTones(ss.str())).first;
            }
            // The character recolours its clothing itself; other categories bake the variant in.
            for (const Hsv& hsv : {item.hue, p->recolour}) {
                // An identity recolour leaves the tones as drawn, so only real variants are
                // judged.
                if (hsv.Identity()) continue;
                for (const auto& tones : it->second) {
                    std::string why;
                    if (!TonesSurvive(tones, hsv, why)) {
                        // Hue is held in turns and reported in degrees: 0.25 prints as 90.
                        error = fmt::format("{}: item {} (hue {}, saturation {}, value {}) loses its shading: {}", p->svg,
                                            item.id, hsv.h * 360, hsv.s, hsv.v, why);
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace tools
