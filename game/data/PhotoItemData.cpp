/*
 * Turns a gallery photo into one line of text and back. The text has four parts joined by '^':
 * body map, sticker list, mask map and path. Reading is tolerant: each part is handled alone, so a
 * damaged one costs only its own values, and a record is returned in every case.
 */
#include "game/data/PhotoItemData.hpp"

#include "engine/core/Log.hpp"
#include "engine/io/Json.hpp"
#include "game/data/PlayerPrefsHelper.hpp"
#include "game/data/Serialization.hpp"

namespace {

// The parser is told not to throw, so bad text gives a value that is not an object and the
// function returns false with the wrapper untouched.
template <class Wrapper>
bool ReadPart(std::string_view text, Wrapper& wrapper) {
    // Parsed quietly: the record's own line says which record is damaged, once.
    eng::OrderedJson json = eng::OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object()) return false;
    eng::Json::FromJson(json, wrapper);
    return true;
}

}  // namespace

std::string PhotoItemData::ToJson() const {
    Serialization<GoodsType, std::int32_t> body(dicBodyID);
    Serialization<GoodsData> stickers(listDeco);
    Serialization<GoodsType, bool> masks(dicMaskSwitch);
    std::string text = body.ToJson();
    text += '^';
    text += stickers.ToJson();
    text += '^';
    text += masks.ToJson();
    text += '^';
    text += localPath;
    return text;
}

std::shared_ptr<PhotoItemData> PhotoItemData::FromJson(std::string_view text, std::string* problem) {
    auto record = std::make_shared<PhotoItemData>();
    auto parts = PlayerPrefsHelper::Split(text, '^');
    bool broken = parts.size() < 4;
    if (!parts[0].empty()) {
        Serialization<GoodsType, std::int32_t> body;
        if (ReadPart(parts[0], body)) {
            // FromJson fills only the key and value lists; this call builds the map from them.
            body.OnAfterDeserialize();
            record->dicBodyID = body.target;
        } else {
            broken = true;
        }
    }
    if (parts.size() > 1 && !parts[1].empty()) {
        Serialization<GoodsData> stickers;
        if (ReadPart(parts[1], stickers))
            record->listDeco = std::move(stickers.target);
        else
            broken = true;
    }
    if (parts.size() > 2 && !parts[2].empty()) {
        Serialization<GoodsType, bool> masks;
        if (ReadPart(parts[2], masks)) {
            masks.OnAfterDeserialize();
            record->dicMaskSwitch = masks.target;
        } else {
            broken = true;
        }
    }
    if (parts.size() > 3) {
        // Everything after the third separator is the path, so no character of a file name is lost.
        std::size_t at = 0;
        // Four or more parts mean three separators exist, so find cannot fail here. A path
        // "a^b.jpg" makes five parts, yet is taken whole from the text.
        for (int i = 0; i < 3; ++i) at = text.find('^', at) + 1;
        record->localPath = std::string(text.substr(at));
    }
    if (broken) {
        std::string what = fmt::format("a stored photo record is incomplete ({} of 4 parts, path \"{}\"); the missing "
                                       "parts keep their defaults",
                                       parts.size(), record->localPath.substr(0, 200));
        if (problem)
            *problem = std::move(what);
        else
            eng::Log::Error("PhotoItemData", what);
    }
    return record;
}
