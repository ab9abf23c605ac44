#include "game/photo/LoadImageHelper.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "game/photo/LoadImageMgr.hpp"

void LoadImageHelper::LoadImage(eng::Image* img, const std::string& url, Callback cb) {
    // An empty name with no default would name the cache folder itself and the bare server
    // address; the loader refuses it with its line.
    const std::string name = url.empty() ? defaultUrl : url;
    eng::Ref<LoadImageHelper> self(this);
    LoadImageMgr::instance().LoadImage(img, name, [self, cb](eng::Image* image, std::shared_ptr<eng::Sprite> sprite) {
        if (!self || !sprite) return;
        eng::Log::Info(LoadImageHelper::kClassName, "图片下载或者本地加载成功");
        if (cb) cb(image, std::move(sprite));
    });
}
