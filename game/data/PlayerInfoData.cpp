#include "game/data/PlayerInfoData.hpp"

#include "engine/core/Random.hpp"
#include "game/shell/Global.hpp"

std::int32_t PlayerInfoData::RandomHeadIconID() {
    // The last built-in head is left out of the draw, as the texture tool's draw does.
    return eng::Random::Range(0, Global::local_head_icon_num - 1) + 1000;
}
