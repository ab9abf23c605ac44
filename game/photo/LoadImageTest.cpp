/*
 * Loads one picture into an image at the press of a button, through a LoadImageHelper on the same
 * object.
 */
#include "game/photo/LoadImageTest.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/photo/LoadImageHelper.hpp"

#include <fmt/format.h>

void LoadImageTest::Start() {
    // A second Start would add a second listener and load twice per click. Without a button bound_
    // stays false, so a later Start can still bind.
    if (bound_ || !btnLoadImg) return;
    bound_ = true;
    btnLoadImg->onClick.AddListener([this] { OnClickLoad(); });
}

void LoadImageTest::SetTheText(const std::string& str) {
    if (TisText) TisText->SetText(str);
}

void LoadImageTest::OnClickLoad() {
    eng::Log::Info(kClassName, "点击了按钮");
    auto* helper = node().GetComponent<LoadImageHelper>();
    if (!helper) helper = node().AddComponent<LoadImageHelper>();
    // Stays as the bare name if no picture is found; success adds the size, read from img->sprite
    // because `sprite` has been moved from.
    SetTheText(url);
    eng::Ref<LoadImageTest> self(this);
    helper->LoadImage(image.Get(), url, [self](eng::Image* img, std::shared_ptr<eng::Sprite> sprite) {
        if (!img || !sprite) return;
        img->sprite = std::move(sprite);
        img->preserveAspect = true;
        if (LoadImageTest* t = self.Get())
            t->SetTheText(fmt::format("{} ({}x{})", t->url, int(img->sprite->size.x), int(img->sprite->size.y)));
    });
}
