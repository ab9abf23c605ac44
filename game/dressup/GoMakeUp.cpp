/*
 * Sets up the category bar for make-up, starting on Blusher, and slides it by one canvas height:
 * it rests at y 0 and hides at -1920 on a canvas 1920 high.
 */
#include "game/dressup/GoMakeUp.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Canvas.hpp"

void GoMakeUp::InitMakeUp(const std::vector<GoodsType>& goods, SelectCall onSelect) {
    Init(goods, PrimpType::MakeUp, GoodsType::Blusher, std::move(onSelect));
}

void GoMakeUp::SetListBarShowStute(BarShowStute stute) {
    if (!goBar) return;
    if (stute == BarShowStute::Hide) FreshTypes();
    auto* canvas = node().GetComponentInParent<eng::Canvas>();
    const float h = canvas ? canvas->node().Size().y : 1920.f;
    const float x = goBar->rect.anchoredPosition.x;
    SlideBar(stute, {x, 0}, {x, -h});
}
