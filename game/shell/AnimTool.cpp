/*
 * Builds tweens on the component's own node. Play_Open, Play_Close and Play_Swing leave their
 * sequence in seq, which StopAnim can run to its end; the endless turn is reached only by the kill
 * on the node. PlayBoxOpening is static and touches neither, since its delayed call is targeted at
 * the owner passed in.
 */
#include "game/shell/AnimTool.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/tween/Tween.hpp"

void AnimTool::Play_Open(std::function<void()> callback) {
    eng::Node* n = nodePtr();
    n->rect.localScale = {0, 0, 0};
    seq = eng::Tween::NewSequence();
    seq->SetTarget(n)
        ->Append(eng::Tween::ScaleTo(n, 1.1f, 0.3f))
        ->Append(eng::Tween::ScaleTo(n, 1.f, 0.3f))
        ->AppendCallback([callback = std::move(callback)] {
            if (callback) callback();
        });
}

void AnimTool::Play_Close(std::function<void()> callback) {
    eng::Node* n = nodePtr();
    n->rect.localScale = {1, 1, 1};
    seq = eng::Tween::NewSequence();
    seq->SetTarget(n)
        ->Append(eng::Tween::ScaleTo(n, 1.1f, 0.2f))
        ->Append(eng::Tween::ScaleTo(n, 0.f, 0.2f))
        ->AppendCallback([callback = std::move(callback)] {
            if (callback) callback();
        });
}

void AnimTool::Play_Rotation() {
    // -360 is the same orientation as 0, so from an unturned start each restart is seamless.
    eng::Tween::RotateTo(nodePtr(), {0, 0, -360}, 5.f, eng::RotateMode::FullTurn)
        ->SetEase(eng::Ease::Linear)
        ->SetLoops(-1, eng::LoopType::Restart);
}

void AnimTool::Play_Swing() {
    eng::Node* n = nodePtr();
    seq = eng::Tween::NewSequence();
    seq->SetTarget(n)->SetDelay(0.5f)->SetLoops(3, eng::LoopType::Restart);
    seq->Append(eng::Tween::RotateTo(n, {0, 0, -15}, 0.2f))
        ->Append(eng::Tween::RotateTo(n, {0, 0, 15}, 0.2f))
        ->Append(eng::Tween::RotateTo(n, {0, 0, 0}, 0.2f));
}

void AnimTool::StopAnim() {
    if (seq) {
        // seq is emptied before Complete runs the callback, so a callback that calls StopAnim
        // again finds nothing left to finish.
        auto finishing = std::move(seq);
        seq.reset();
        finishing->Complete();
    }
    Kill_Anim();
}

void AnimTool::Kill_Anim() { eng::Tween::KillAll(nodePtr(), false); }

void AnimTool::OnDestroy() {
    Kill_Anim();
    seq.reset();
}

void AnimTool::PlayBoxOpening(eng::Node& box, eng::Component& owner, bool realtime, std::function<bool()> opened) {
    box.SetActive(true);
    if (eng::Node* tips = box.Find("tips")) tips->SetActive(false);
    auto* anim = box.GetComponent<eng::Animator>();
    const float length = anim ? anim->FirstClipLength() : 0.f;
    // The box may be destroyed during the delay, so the call captures a weak handle and checks it
    // before touching the tips. Without an animator the delay is 0.
    eng::Ref<eng::Node> shown(&box);
    eng::Tween::DelayedCall(length, [shown, opened = std::move(opened)] {
        if (!opened || !opened()) return;
        if (eng::Node* b = shown.Get())
            if (eng::Node* tips = b->Find("tips")) tips->SetActive(true);
    }, realtime)->SetTarget(&owner);
}
