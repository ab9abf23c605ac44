/*
 * Converts screen layers to names and back; the switch is the single name table, and the reverse
 * lookup tries it on each entry of kViewDepthsByValue, so a new layer needs both.
 */
#include "game/shell/ViewDepth.hpp"

const char* ViewDepthName(ViewDepth depth) {
    switch (depth) {
        case ViewDepth::None: return "None";
        case ViewDepth::NormalUI: return "NormalUI";
        case ViewDepth::MenuUI: return "MenuUI";
        case ViewDepth::PopUI: return "PopUI";
        case ViewDepth::TipsUI: return "TipsUI";
        case ViewDepth::GuideUI: return "GuideUI";
        case ViewDepth::PreventUI: return "PreventUI";
    }
    return "";
}

bool ViewDepthFromName(std::string_view name, ViewDepth& out) {
    for (ViewDepth d : kViewDepthsByValue)
        if (name == ViewDepthName(d)) {
            out = d;
            return true;
        }
    // A failed lookup leaves `out` untouched.
    return false;
}
