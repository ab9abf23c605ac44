#pragma once
#include "engine/core/Node.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/TestSupport.hpp"

#include <functional>
#include <memory>
#include <string>

namespace media_test {

/// A picture made in code: `paint(x, y)` gives the straight RGBA colour of each pixel.
inline std::shared_ptr<eng::Sprite> Picture(int w, int h, const std::function<SDL_Color(int, int)>& paint,
                                            const std::string& name = "test") {
    eng::Surface s = eng::Surface::CreateRgba(w, h);
    SDL_LockSurface(s.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SDL_Color c = paint(x, y);
            auto* p = static_cast<uint8_t*>(s.get()->pixels) + y * s.get()->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    SDL_UnlockSurface(s.get());
    return eng::Resources::MakeSprite(s.get(), name, nullptr);
}

inline std::shared_ptr<eng::Sprite> Solid(SDL_Color c, int w = 8, int h = 8) {
    return Picture(w, h, [c](int, int) { return c; }, "solid");
}

/// A node under `parent` centred at `pos` (units from the parent's centre) of size `size`.
inline eng::Node* Place(eng::Node& parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size) {
    eng::Node* n = parent.AddChild(name);
    n->rect.anchoredPosition = pos;
    n->rect.sizeDelta = size;
    return n;
}

inline eng::Image* AddImage(eng::Node& node, std::shared_ptr<eng::Sprite> sprite, eng::Color color = eng::Color::White()) {
    auto* img = node.AddComponent<eng::Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
}

inline bool Near(SDL_Color a, SDL_Color b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace media_test

inline std::ostream& operator<<(std::ostream& os, const SDL_Color& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

/// A scene whose window is half the reference size (one pixel per two units), with a stretched
/// canvas to build on.
class MediaTest : public SceneTest {
protected:
    MediaTest() {
        options_.width = 540;
        options_.height = 960;
    }
    void SetUp() override {
        SceneTest::SetUp();
        canvasNode_ = scene().CreateNode("Canvas");
        canvasNode_->AddComponent<eng::Canvas>();
        canvasNode_->rect.Stretch();
    }
    eng::Node& canvas() { return *canvasNode_; }
    /// The canvas centre is (540, 960) in world units; probes take offsets from it.
    SDL_Color At(eng::Vec2 offsetFromCentre) const {
        return harness_->PixelAtWorld({540 + offsetFromCentre.x, 960 + offsetFromCentre.y});
    }
    eng::Node* canvasNode_ = nullptr;
};
