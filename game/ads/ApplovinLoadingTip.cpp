/*
 * Shows or hides a loading label and runs one endless coroutine that rewrites its text while the
 * object is open.
 */
#include "game/ads/ApplovinLoadingTip.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Text.hpp"

void ApplovinLoadingTip::Open() {
    if (!Text_loading) {
        eng::Node* n = node().Find(textPath);
        Text_loading = eng::Ref<eng::Text>(n ? n->GetComponent<eng::Text>() : nullptr);
    }
    node().SetActive(true);
    node().SetAsLastSibling();
    // Ends an earlier Animate, so a second Open without a Close does not leave two loops writing
    // Str_Content.
    StopAllCoroutines();
    StartCoroutine(Animate());
}

void ApplovinLoadingTip::Close() {
    node().SetActive(false);
    node().SetAsFirstSibling();
}

eng::Task ApplovinLoadingTip::Animate() {
    while (true) {
        Str_Content.clear();
        Str_Content += "Loading.";
        if (auto* t = Text_loading.Get()) t->SetText(Str_Content);
        for (int i = 0; i < 3; ++i) {
            co_await eng::WaitForSecondsRealtime(0.5f);
            Str_Content += ".";
            if (auto* t = Text_loading.Get()) t->SetText(Str_Content);
        }
        // Holds the longest text, four dots, before the loop starts over.
        co_await eng::WaitForSecondsRealtime(0.5f);
    }
}
