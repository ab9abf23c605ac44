#pragma once
#include "game/data/UiEnums.hpp"

#include <string>

/// The member's name ("换装界面返回主界面"): the reason text an interstitial request sends to analytics.
/// "" for a value outside the enumeration.
std::string AdDesName(AdDes des);
