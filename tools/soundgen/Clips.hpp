#pragma once
#include "tools/soundgen/Synth.hpp"

#include <string>
#include <vector>

namespace synth {

struct ClipRecipe {
    std::string name;  // the member name of the game's `Audio` enumeration, also the file name
    bool music;        // music loops repeat seamlessly; effects are one-shots
    Buffer (*render)();
};

/// Every clip of the game in the declared order of `Audio` (23 members, BG first).
const std::vector<ClipRecipe>& AllClips();

}  // namespace synth
