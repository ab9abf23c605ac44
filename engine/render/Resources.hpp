#pragma once
#include "engine/render/Sprite.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// The baked asset folder: data assets, sprites, templates and fonts by the game's paths
/// ("Data/DressConfig", "Head/head_1000"). Sprites are cached by name for the whole run.
class Resources final {
public:
    static void SetRoot(std::string root);
    static const std::string& Root();
    /// Full path of an asset file (no check that it exists).
    static std::string PathOf(std::string_view relative);

    /// Whole file as bytes; nullopt (and a log line naming the path) when missing.
    static std::optional<std::string> ReadFile(std::string_view relative, bool logMissing = true);
    /// "Data/X" → the parsed X.json; a discarded value (and a log line) when missing or malformed.
    static nlohmann::json LoadJson(std::string_view path);
    /// Template "HomeView" → layouts/HomeView.json, parsed; discarded on failure (with a log line).
    static nlohmann::json LoadTemplate(std::string_view name);

    /// The sprite of that name (packed pictures only); null and a log line when it does not exist.
    /// Without a renderer (logic-only tests) the sprite has its geometry but no texture.
    static std::shared_ptr<Sprite> LoadSprite(std::string_view name, bool logMissing = true);
    /// The sprite of that name if it is loaded already; null otherwise (nothing is decoded).
    static std::shared_ptr<Sprite> LoadedSprite(std::string_view name);
    /// Keeps a sprite made elsewhere (one decoded on first draw) as the sprite of that name:
    /// LoadSprite returns it from then on, until the resources are reset.
    static void KeepSprite(std::string_view name, std::shared_ptr<Sprite> sprite);
    /// Whether the packed resources hold a sprite of that name (no decoding).
    static bool HasSprite(std::string_view name);
    /// Decodes the packed sprites of `names` not loaded yet at once, spread over the app's worker
    /// pool, so that LoadSprite finds them loaded: for a template whose pictures would otherwise
    /// be decoded one after the other. A picture that does not decode is left to LoadSprite,
    /// which logs it. Main thread only.
    static void PreloadSprites(const std::vector<std::string>& names);
    /// Keeps sprites for `names` not loaded yet whose pictures are decoded when first drawn (on
    /// the CPU path; elsewhere LoadSprite decodes them as before): for pictures of nodes that
    /// start hidden. Main thread only.
    static void PrepareSpritesDecodedOnFirstDraw(const std::vector<std::string>& names);
    /// Sprite geometry from the baked metadata (trim offset, canvas, density), if there is any.
    using SpriteInfo = eng::SpriteInfo;
    static const SpriteInfo* FindSpriteInfo(std::string_view name);
    /// A sprite from decoded pixels with the geometry `info` gives (or whole-texture geometry).
    static std::shared_ptr<Sprite> MakeSprite(SDL_Surface* decoded, std::string name, const SpriteInfo* info);

    /// Starts reading the sprite table and decoding the pictures the templates `names` show
    /// ("LoadingView" for layouts/LoadingView.json) on a thread of its own, so that they are ready
    /// when those screens are built: the app starts it before the window, and the pictures of its
    /// first screens are decoded while the GL driver loads. LoadSprite takes from it what is asked
    /// for; Reset and SetRoot drop the rest.
    static void Prefetch(std::vector<std::string> templates);

    /// Configures the default font chain from the baked fonts. Returns false when none opens.
    static bool LoadFonts();
    /// The baked font files (paths below the asset root) of the regular or the bold chain, in the
    /// order a glyph is looked for.
    static std::vector<std::string> FontFiles(bool bold);

    /// Drops every cached sprite and the metadata (tests, and the texture count check).
    static void Reset();
    static size_t cachedSpriteCount();

private:
    static void LoadSpriteInfo();
};

/// A sprite of the packed picture `name` whose pixels are decoded only when it is first drawn
/// (by the compositor's worker that scales it, or at its upload): for a picture a screen holds
/// but does not show yet. Only the file's header is read now. CPU compositing path only; null
/// there too when the header cannot be read or exceeds the texture limits (the caller loads the
/// picture the ordinary way, which reports why). Main loop only.
std::shared_ptr<Sprite> SpriteDecodedOnFirstDraw(const std::string& name);

/// The baked file of a packed sprite (full path), as Resources::LoadSprite finds it.
std::string PackedSpritePath(std::string_view name);

}  // namespace eng
