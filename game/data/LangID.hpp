#pragma once
#include <cstdint>

/// Column of the localisation table; chosen once per launch from the device's language tag.
/// The tag "id" selects 印地文 (5).
enum class LangID : std::int32_t {
    简体中文 = 0,
    繁体中文 = 1,
    英文 = 2,
    日文 = 3,
    韩文 = 4,
    印地文 = 5,
    俄文 = 6,
    葡萄牙文 = 7,
    德文 = 8,
    法文 = 9,
    西班牙文 = 10,
};
