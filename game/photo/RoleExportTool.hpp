#pragma once
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Texture.hpp"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Button;
}
class RoleBody;
class RoleBodyData;

/// The character alone as a picture: no background, no stickers, no interface, transparent
/// around her, cut to her bounds plus a margin, her full figure (her body, head to toe) 2160
/// pixels tall whatever she wears (hair, hats and wings reach beyond it), composited from the baked pieces with their masks and colours by the same
/// CPU compositor that draws her on screen. Saved where photos go when copied to the phone, under
/// a new name, atomically; the studio's look menu and the photo panel both call `Save`.
class RoleExportTool final {
public:
    RoleExportTool() = delete;

    /// Pixels of her full figure, head to toe: twice the design's 1080, sharper than any screen
    /// shows her.
    static constexpr int kFigurePixels = 2160;
    /// Pixels per unit of her own when her body's pictures are not known (a figure of the doll's
    /// usual 1679 units).
    static constexpr float kScale = float(kFigurePixels) / 1679.f;
    /// Pixels per unit of her own that make `body`'s figure kFigurePixels tall.
    static float ScaleFor(const RoleBody& body);
    /// Transparent pixels kept around the figure on every side.
    static constexpr int kMargin = 32;
    /// How long `Save` waits for pieces served by the image server.
    static constexpr float kPieceWaitSeconds = 10.0f;

    /// A composite of the character, premultiplied RGBA, and where her local units land in it.
    struct Picture {
        eng::PixelBuffer pixels;
        eng::Affine localToPixel;  // the character's local units (y up) to this picture's pixels
        float scale = kScale;      // pixels per unit of her own
        bool ok() const { return pixels.width > 0 && pixels.height > 0; }
    };
    /// The character `body` shows now, as the export draws it (her light effects included, her
    /// shine and sparkle left out). Empty (logged) when something of her cannot be composited.
    static Picture Composite(RoleBody& body);
    /// PNG bytes of a premultiplied picture, with straight alpha as PNG wants it; "" on failure.
    static std::string EncodePng(const eng::PixelBuffer& premultiplied);

    struct Result {
        bool ok = false;
        std::string path;     // the file written
        std::string message;  // what the player is told
        int width = 0, height = 0;
        eng::Affine localToPixel;  // the character's local units to the picture's pixels
        float scale = kScale;      // pixels per unit of her own
    };
    /// Dresses a character of her own from a copy of `record` off screen, waits for her pieces,
    /// composites, encodes and writes on the job queue; `done` arrives on the main loop. Nothing
    /// the player owns is touched; a failure writes nothing and says why in `message`.
    static void Save(const RoleBodyData& record, std::function<void(const Result&)> done);
    /// `Save` as a player's tap asks it: `button` (may be null) is held off until the picture is
    /// written, the media library hears of the file, and the player is told where it went or why
    /// nothing was written. For the studio's look menu, the photo studio and the photo panel.
    static void SaveForPlayer(const RoleBodyData& record, eng::Ref<eng::Button> button);
    /// Encodes and writes `picture` into `folder` under a new name ("" name: one from the clock),
    /// durably (temp file, sync, rename). On the calling thread; for `Save` and the benchmark.
    static Result Write(const Picture& picture, const std::string& folder);
    /// How the folder is told to the player: its last two parts ("Pictures/Game").
    static std::string ShownFolder(const std::string& folder);
};
