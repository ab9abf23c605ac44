/*
 * Plays music on one player and effects on a set of reusable ones. PlaySound takes a player from
 * _doneCache, or from the pool when none waits there, lists it in _playCache and starts
 * WaitUntilDone, which moves it back to _doneCache when it falls silent. Both kinds of sound go
 * through playAudio, which shares the clips in _audiodic.
 */
#include "game/shell/AudioView.hpp"

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"

#include <algorithm>
#include <functional>

// The switch has no default, so a compiler can warn about a member added to the enum but not here;
// the last return serves values cast from outside it.
const char* AudioName(Audio audio) {
    switch (audio) {
        case Audio::BG: return "BG";
        case Audio::Click: return "Click";
        case Audio::BG_Dress: return "BG_Dress";
        case Audio::UnlockItem: return "UnlockItem";
        case Audio::GetPhoto: return "GetPhoto";
        case Audio::EyeMakup: return "EyeMakup";
        case Audio::Rouge: return "Rouge";
        case Audio::Eyes: return "Eyes";
        case Audio::Brush: return "Brush";
        case Audio::Revoke: return "Revoke";
        case Audio::Select: return "Select";
        case Audio::Switch: return "Switch";
        case Audio::del: return "del";
        case Audio::Dress: return "Dress";
        case Audio::Hair: return "Hair";
        case Audio::Jewelry: return "Jewelry";
        case Audio::Light: return "Light";
        case Audio::Socks: return "Socks";
        case Audio::TopIn: return "TopIn";
        case Audio::TopOut: return "TopOut";
        case Audio::Eyelash: return "Eyelash";
        case Audio::ShowPhoto: return "ShowPhoto";
        case Audio::FlyPhoto: return "FlyPhoto";
    }
    return "";
}

void AudioView::DeclareBindings() { Bind(kMusicPath, _audioMusic); }

void AudioView::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    Global::A = this;
    eng::AudioSystem::SetMasterGain(kMasterGain);
    if (!_audioMusic) {
        // Without the template's player (logged by the binding) the game still has its music,
        // looping as music does.
        eng::Node* music = node().Find(kMusicPath);
        _audioMusic = (music ? music : node().AddChild(kMusicPath))->AddComponent<eng::MusicSource>();
    }
    // Without a child for the players, effect objects go directly under this node. A parent that
    // is already set is kept.
    if (!audio_pool.parent) {
        eng::Node* players = node().Find(kPlayersPath);
        audio_pool.parent = players ? players : nodePtr();
    }
}

void AudioView::OnDestroy() {
    // Cleared only while it still points here, so a newer AudioView that has published itself
    // stays reachable.
    if (Global::A == this) Global::A = nullptr;
}

void AudioView::playAudio(eng::AudioPlayer* player, const std::string& name) {
    if (!player) return;
    auto it = _audiodic.find(name);
    if (it == _audiodic.end())
        it = _audiodic.emplace(name, eng::AudioClip::Load("Audio/" + name, false)).first;
    player->clip = it->second;
    player->Play();
}

void AudioView::PlayMusic(Audio name) {
    // With the switch off the clip still starts, at volume 0, so a later SetBgmVolume(1) makes it
    // heard without starting it again.
    SetBgmVolume(Storage::Music() ? 1 : 0);
    playAudio(_audioMusic.Get(), AudioName(name));
}

void AudioView::PlaySound(Audio name) {
    if (!Storage::Sound()) return;
    eng::AudioSource* player = nullptr;
    // Players that finished meanwhile were destroyed with their objects only if the scene went away.
    std::erase_if(_doneCache, [](const eng::Ref<eng::AudioSource>& p) { return !p; });
    if (_doneCache.empty()) {
        if (eng::Node* object = audio_pool.Get(nullptr)) {
            player = object->GetComponent<eng::AudioSource>();
            if (!player) eng::Log::Error(kClassName, fmt::format("the effect player {} has no AudioSource", object->name()));
        }
    } else {
        // The front is the player that finished first. If three effects overlap, three players
        // exist; a fourth effect started after one of them ends reuses that one instead of asking
        // the pool.
        player = _doneCache.front().Get();
        _doneCache.erase(_doneCache.begin());
    }
    if (!player) return;
    // The order matters: WaitUntilDone starts at once and looks for the player in _playCache, and
    // it takes a player that is not playing yet as finished, which would offer it for reuse too
    // early.
    _playCache.push_back(player);
    playAudio(player, AudioName(name));
    StartCoroutine(WaitUntilDone(player));
}

eng::Task AudioView::WaitUntilDone(eng::AudioSource* source) {
    // The weak handle is made inside the sequence: it starts at once, while the player surely lives.
    eng::Ref<eng::AudioSource> player(source);
    // Named, not written inside the co_await: g++ 12 destroys a temporary there twice, which would
    // release the captured handle twice.
    std::function<bool()> finished = [player] { return !player || !player->isPlaying(); };
    co_await eng::WaitUntil(finished);
    if (!player) co_return;
    auto it = std::find(_playCache.begin(), _playCache.end(), player);
    // Only a player still listed as playing moves on, which keeps one player from entering
    // _doneCache twice for the same effect.
    if (it == _playCache.end()) co_return;
    _playCache.erase(it);
    _doneCache.push_back(player);
}

void AudioView::SetBgmVolume(std::int32_t value) {
    if (_audioMusic) _audioMusic->volume = float(value);
}

void AudioView::Pause() {
    if (_audioMusic) _audioMusic->Pause();
}

void AudioView::Resume() {
    if (!_audioMusic) return;
    // Paused music continues where it stopped, stopped music starts again, and music already
    // playing is left alone, so a repeated call doesn't restart it.
    if (_audioMusic->isPaused())
        _audioMusic->UnPause();
    else if (!_audioMusic->isPlaying())
        _audioMusic->Play();
}
