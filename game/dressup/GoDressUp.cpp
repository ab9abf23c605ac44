#include "game/dressup/GoDressUp.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/shell/ButtonExtension.hpp"

namespace {

/// The screen's size in canvas units: slides measured in window pixels would stop short on a small
/// window and overshoot on a large one.
eng::Vec2 ScreenSizeOf(const eng::Node& n) {
    auto* canvas = n.GetComponentInParent<eng::Canvas>();
    return canvas ? canvas->node().Size() : eng::Vec2{1080, 1920};
}

}  // namespace

void GoDressUp::Awake() {
    GoParent::Awake();
    if (eng::Node* b = node().Find("goBar/btnMakeUp")) btnMakeUp = eng::Ref<eng::Button>(b->GetComponent<eng::Button>());
}

void GoDressUp::InitDressUp(const std::vector<GoodsType>& goods, SelectCall onSelect, std::function<void()> onMakeUp) {
    Init(goods, PrimpType::DressUp, GoodsType::Body, std::move(onSelect));
    if (eng::Button* b = btnMakeUp.Get()) {
        b->onClick.RemoveAllListeners();
        ButtonExtension::AddListener(b, std::move(onMakeUp));
    }
}

void GoDressUp::SetListBarShowStute(BarShowStute stute) {
    if (!goBar) return;
    const float y = goBar->rect.anchoredPosition.y;
    SlideBar(stute, {0, y}, {ScreenSizeOf(node()).x, y});
}

