#pragma once
#include "tools/baker/Render.hpp"

#include <functional>
#include <map>

// The doll put together the way the character draws it: layers in layout order, the clip-mask
// rules of tucking, boots, hats and underwear, opacity by skin tone, recolouring and the two
// display modes. Used for item icons, the online reward model pictures and the contact sheet.
namespace tools {

struct BakedSprite {
    ImagePtr img;
    double x = 0, y = 0;  // trim offset in units
    int density = 1;
};
/// Finds a baked sprite by its name; null when there is none.
using SpriteLookup = std::function<const BakedSprite*(const std::string& name)>;

struct Outfit {
    std::map<int, int> worn;  // category -> item id (0: nothing)
    bool tuck = false;
    bool makeUp = false;
};

/// Every category at its default item.
Outfit DefaultOutfit(const Catalogue& cat);
/// Puts an item on, clearing the categories it excludes back to their defaults.
void Wear(const Catalogue& cat, Outfit& outfit, int id);

struct ComposeOptions {
    double scale = 1;  // pixels per unit
    Rect crop;         // part of the canvas, in units
    std::function<bool(int type, int pos)> filter;  // layers to draw; all when empty
};

/// Renders the outfit; null (with `error`) when a worn item's picture is missing.
ImagePtr ComposeDoll(const Catalogue& cat, const Outfit& outfit, const SpriteLookup& sprites, const ComposeOptions& o,
                     std::string& error);

}  // namespace tools
