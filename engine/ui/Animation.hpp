#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Sprite.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Node;

/// What a track drives on its node. Position is the local position (x, y, z) as the layouts
/// see it; anchored position moves the node against its anchors.
enum class AnimProperty { Position, AnchoredPosition, Scale, Rotation, Alpha, Active, Sprite };

struct AnimKey {
    float time = 0;
    Vec3 value;                      // numeric tracks; Alpha and Active use x
    std::shared_ptr<Sprite> sprite;  // Sprite tracks
};

/// Keys of one property of one node (a path from the animated node; "" is the node itself).
/// Numeric tracks are linear between keys; Active and Sprite step.
struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;
    bool stepped = false;  // numeric tracks may step too
};

struct AnimClip {
    std::string name;
    float length = 0;  // seconds; the last key's time when not given
    bool loop = false;
    std::vector<AnimTrack> tracks;

    /// A clip from template JSON: {"name", "length", "loop", "tracks": [{"path", "property",
    /// "keys": [{"t", "v"} ...]}]}. Malformed parts are skipped with a log line naming `where`.
    static std::shared_ptr<AnimClip> FromJson(const nlohmann::json& j, const std::string& where);
};

/// Plays named states, each a clip, on its node's subtree. Enabling the node restarts the default
/// state, as the game's screens expect of their box and reveal animations.
class Animator final : public Component {
public:
    const char* TypeName() const override { return "Animator"; }

    struct State {
        std::string name;
        std::shared_ptr<AnimClip> clip;
        float speed = 1;
    };
    std::string defaultState;
    bool useUnscaledTime = false;

    void AddState(std::string name, std::shared_ptr<AnimClip> clip, float speed = 1);
    const std::vector<State>& states() const { return states_; }
    bool HasState(std::string_view name) const;

    /// Plays a state from `normalizedTime` (0 = start). An unknown state logs, changes nothing
    /// and returns false.
    bool Play(std::string_view state, float normalizedTime = 0);
    /// Stops at the current pose.
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    const std::string& currentState() const { return current_; }
    /// Time into the current clip as a fraction of its length (beyond 1 once a clip has ended).
    float normalizedTime() const;

    /// The clips of the states in order, each once: what the game calls the animation's clips.
    std::vector<std::shared_ptr<AnimClip>> clips() const;
    /// Length in seconds of a state's clip; 0 (and a log line) for an unknown state.
    float ClipLength(std::string_view state) const;
    /// Length of the first clip; 0 when there is none.
    float FirstClipLength() const;

    /// Applies the current clip at its current time (Update does this every frame).
    void Sample();

    void OnEnable() override;
    void Update() override;

private:
    void Apply(const AnimTrack& track, size_t trackIndex, float t);
    Node* Target(const AnimTrack& track, size_t trackIndex);

    std::vector<State> states_;
    std::string current_;
    std::shared_ptr<AnimClip> clip_;
    float speed_ = 1;
    float time_ = 0;
    bool playing_ = false;
    std::vector<Ref<Node>> targets_;  // per track of the current clip
    std::vector<bool> reported_;
};

/// Sets a node's local position (x, y relative to its parent's pivot, z kept as depth).
void SetLocalPosition(Node& node, Vec3 position);
Vec3 GetLocalPosition(const Node& node);

}  // namespace eng
