/*
 * Dresses the doll and paints it from baked sprites into one image. An Outfit maps each type to
 * the item worn, and Wear changes it while applying the exclusions in the type table. ComposeDoll
 * then walks the layout's draw tree: leaves paint one piece of the worn item, and mask nodes paint
 * their children into a group that is clipped by another item's mask picture. A shared Ctx carries
 * the inputs, the cairo context and the error text through the recursion.
 */
#include "tools/baker/Compose.hpp"

#include <fmt/format.h>

#include <cmath>

namespace tools {

// A type without a default gets 0, which Worn reads as nothing worn.
Outfit DefaultOutfit(const Catalogue& cat) {
    Outfit o;
    for (const auto& t : cat.types)
        if (t.studio == kDressUp || t.studio == kMakeUp) o.worn[t.type] = t.defId;
    return o;
}

static void Clear(const Catalogue& cat, Outfit& o, int type, int depth);

// Wears the item, then resets each type it excludes. A reset may put on a default with exclusions
// of its own, so Put and Clear call each other; the depth limit ends the chain when types exclude
// one another in a circle.
static void Put(const Catalogue& cat, Outfit& o, int id, int depth) {
    const ItemRec* item = cat.Item(id);
    if (!item || depth > 8) return;
    o.worn[item->type] = id;
    if (const TypeRow* t = cat.Type(item->type))
        for (int ex : t->exclude) Clear(cat, o, ex, depth + 1);
}

// Returns a type to its default, or to nothing when it has none. The background is exempt, so no
// item can change it.
static void Clear(const Catalogue& cat, Outfit& o, int type, int depth) {
    const TypeRow* t = cat.Type(type);
    if (!t || type == kBackGround) return;
    o.worn[type] = t->defId;
    if (t->defId > 0) Put(cat, o, t->defId, depth);
    else o.worn[type] = 0;
}

void Wear(const Catalogue& cat, Outfit& outfit, int id) { Put(cat, outfit, id, 0); }

namespace {

// Mostly references, so it must not outlive the ComposeDoll call that builds it. A bodyIndex of -1
// means no body was found, and layers are then fully opaque.
struct Ctx {
    const Catalogue& cat;
    const Outfit& outfit;
    const SpriteLookup& sprites;
    const ComposeOptions& o;
    cairo_t* cr;
    std::string& error;
    int bodyIndex = -1;
};

const ItemRec* Worn(const Ctx& c, int type) {
    auto it = c.outfit.worn.find(type);
    return it == c.outfit.worn.end() || it->second <= 0 ? nullptr : c.cat.Item(it->second);
}

// Outside make-up mode the body's layers 2 and 3 are hidden; in that mode they show, and the
// listed clothes and hair go instead.
bool Hidden(const Ctx& c, int type, int pos) {
    const bool makeUpLayer = type == kBody && (pos == 2 || pos == 3);
    if (!c.outfit.makeUp) return makeUpLayer;
    switch (type) {
    case kHair: case kHat: case kTop: case kUnderwear: case kDress: case kNecklace: case kEarrings: return true;
    default: return false;
    }
}

// The mask picture of a clip mask for this outfit: enabled with a picture, enabled with none
// (nothing inside shows), or disabled (everything shows).
enum class MaskState { Off, On, OnEmpty };

// picture is filled only for On. A mask source that exists without a picture gives OnEmpty, which
// hides the children.
MaskState MaskFor(const Ctx& c, const DrawNode& n, std::string& picture) {
    picture.clear();
    auto use = [&](const ItemRec* src) {
        if (!src) return MaskState::OnEmpty;
        picture = src->mask;
        return picture.empty() ? MaskState::OnEmpty : MaskState::On;
    };
    if (n.mask == "ListMaskTop") {
        if (n.index != 2) return MaskState::Off;
        const ItemRec* top = Worn(c, kTop);
        // Tucking needs the consent of both the item and the outfit. A skirt's mask is preferred
        // over that of the pants.
        if (!top || !top->tuck || !c.outfit.tuck) return MaskState::Off;
        const ItemRec* src = Worn(c, kSkirts) ? Worn(c, kSkirts) : Worn(c, kPants);
        return src ? use(src) : MaskState::Off;
    }
    if (n.mask == "ListMaskPants") {
        if (n.index != 1) return MaskState::Off;
        const ItemRec* pants = Worn(c, kPants);
        const ItemRec* shoes = Worn(c, kShoes);
        if (!pants || !shoes || pants->pieces.size() < 2 || shoes->pieces.size() < 2 || pants->pieces[1] <= 0 ||
            shoes->pieces[1] <= 0 || shoes->mask.empty())
            return MaskState::Off;
        return use(shoes);
    }
    if (n.mask == "ListMaskHair") {
        const ItemRec* hat = Worn(c, kHat);
        return hat && !hat->mask.empty() ? use(hat) : MaskState::Off;
    }
    if (n.mask == "ListMaskUnderwear") {
        if (!Worn(c, kUnderwear)) return MaskState::Off;
        const ItemRec* src = nullptr;
        if (const ItemRec* top = Worn(c, kTop); top && !top->mask.empty()) src = top;
        // Tested after the top, so a dress with a mask takes precedence.
        if (const ItemRec* dress = Worn(c, kDress); dress && !dress->mask.empty()) src = dress;
        return src ? use(src) : MaskState::Off;
    }
    return MaskState::Off;
}

// Nothing to draw counts as success; false is returned only when a piece should be drawn and its
// picture is missing.
bool DrawLayer(Ctx& c, const DrawNode& n) {
    if (c.o.filter && !c.o.filter(n.type, n.pos)) return true;
    if (Hidden(c, n.type, n.pos)) return true;
    const ItemRec* item = Worn(c, n.type);
    if (!item || n.pos >= static_cast<int>(item->pieces.size()) || item->pieces[n.pos] <= 0) return true;
    const PieceRec* piece = c.cat.Piece(item->pieces[n.pos]);
    if (!piece) return true;
    const BakedSprite* s = c.sprites(piece->imgName);
    if (!s || !s->img) {
        c.error = fmt::format("item {}: picture {} is missing", item->id, piece->imgName);
        return false;
    }
    double alpha = 1;
    if (!item->alpha.empty() && c.bodyIndex >= 0 && c.bodyIndex < static_cast<int>(item->alpha.size()))
        alpha = item->alpha[c.bodyIndex];
    cairo_surface_t* src = s->img->Surface();
    ImagePtr tinted;
    if (c.cat.layout.recoloured.count(n.type) && !item->hue.Identity()) {
        // Recolour changes pixels in place, and the lookup's picture is shared with other
        // compositions, so the tint goes on a copy.
        tinted = Crop(src, PixelBox{0, 0, s->img->W(), s->img->H()});
        Recolour(tinted->Surface(), item->hue);
        src = tinted->Surface();
    }
    cairo_save(c.cr);
    cairo_scale(c.cr, c.o.scale, c.o.scale);
    cairo_translate(c.cr, s->x - c.o.crop.x, s->y - c.o.crop.y);
    cairo_scale(c.cr, 1.0 / s->density, 1.0 / s->density);
    cairo_set_source_surface(c.cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c.cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(c.cr, alpha);
    cairo_restore(c.cr);
    return true;
}

bool DrawNodes(Ctx& c, const std::vector<DrawNode>& nodes);

bool DrawMask(Ctx& c, const DrawNode& n) {
    std::string picture;
    const MaskState state = MaskFor(c, n, picture);
    if (state == MaskState::Off) return DrawNodes(c, n.children);
    if (state == MaskState::OnEmpty) return true;
    const BakedSprite* m = c.sprites(picture);
    if (!m || !m->img) {
        c.error = fmt::format("mask picture {} is missing", picture);
        return false;
    }
    // Children are drawn into a separate group, so the mask clips them together and leaves what is
    // already painted alone.
    cairo_push_group(c.cr);
    if (!DrawNodes(c, n.children)) {
        // The group has to be popped on failure as well, to balance the push and release its
        // pattern.
        cairo_pattern_destroy(cairo_pop_group(c.cr));
        return false;
    }
    cairo_pattern_t* group = cairo_pop_group(c.cr);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(m->img->Surface());
    // Output pixel -> canvas unit -> mask pixel.
    cairo_matrix_t mx;
    // With density 1, scale 0.4, a crop at x 50 and a mask at x 10, output pixel 100 is canvas
    // unit 300 and mask pixel 100 * 2.5 + 40 = 290.
    const double k = m->density / c.o.scale;
    cairo_matrix_init(&mx, k, 0, 0, k, (c.o.crop.x - m->x) * m->density, (c.o.crop.y - m->y) * m->density);
    cairo_pattern_set_matrix(mask, &mx);
    cairo_pattern_set_filter(mask, CAIRO_FILTER_GOOD);
    cairo_set_source(c.cr, group);
    cairo_mask(c.cr, mask);
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(group);
    return true;
}

// List order is paint order, so later nodes cover earlier ones.
bool DrawNodes(Ctx& c, const std::vector<DrawNode>& nodes) {
    for (const auto& n : nodes) {
        const bool ok = n.mask.empty() ? DrawLayer(c, n) : DrawMask(c, n);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

ImagePtr ComposeDoll(const Catalogue& cat, const Outfit& outfit, const SpriteLookup& sprites, const ComposeOptions& o,
                     std::string& error) {
    auto img = std::make_shared<Image>(static_cast<int>(std::lround(o.crop.w * o.scale)),
                                       static_cast<int>(std::lround(o.crop.h * o.scale)));
    cairo_t* cr = cairo_create(img->Surface());
    Ctx c{cat, outfit, sprites, o, cr, error};
    // Opacity by skin tone counts the body among all Body items in table order.
    if (auto it = outfit.worn.find(kBody); it != outfit.worn.end()) {
        int index = 0;
        for (const auto& item : cat.items) {
            if (item.type != kBody) continue;
            if (item.id == it->second) c.bodyIndex = index;
            ++index;
        }
    }
    const bool ok = DrawNodes(c, cat.layout.draw);
    cairo_destroy(cr);
    // Finishes pending drawing before callers read the pixels directly.
    cairo_surface_flush(img->Surface());
    return ok ? img : nullptr;
}

}  // namespace tools
