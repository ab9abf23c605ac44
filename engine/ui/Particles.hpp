#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace eng {

/// A curve over a particle's life (0 = born, 1 = dies), linear between keys; no keys is 1.
struct FloatCurve {
    std::vector<std::pair<float, float>> keys;
    float Evaluate(float t) const;
};

/// Colours over a particle's life, linear between keys; no keys is white.
struct ColorGradient {
    std::vector<std::pair<float, Color>> keys;
    Color Evaluate(float t) const;
};

enum class EmitShape { Point, Circle, Rectangle, Sprite };
enum class SimulationSpace { Local, World };
enum class ParticleBlend { Alpha, Additive };

/// `count` particles at `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0;
    int count = 1;
};

/// Particles in the node's space: emitted from a shape (a point, a circle, a rectangle or the
/// opaque pixels of a picture), by rate and bursts, each with a lifetime, speed, size and colour
/// that change over its life. Draws itself in the hierarchy's order; to draw above its canvas,
/// give it a sorting order (a canvas of its own that overrides sorting).
class ParticleSystem final : public Component {
public:
    const char* TypeName() const override { return "ParticleSystem"; }

    // Main.
    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    Vec2 startLifetime{1, 1};  // min, max seconds
    Vec2 startSpeed{100, 100}; // units per second
    Vec2 startSize{20, 20};    // units
    Vec2 startRotation{0, 0};  // degrees
    Color startColor = Color::White();
    Vec2 gravity{0, 0};        // units per second squared
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;

    // Emission.
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;

    // Shape. A picture's pixels count 100 to the unit and are scaled by `scale`, so a scale of
    // 95 x (image height) / (picture height in pixels) covers 95 % of the image showing it.
    struct Shape {
        EmitShape type = EmitShape::Point;
        float radius = 0;               // Circle
        Vec2 size{0, 0};                // Rectangle
        Vec3 scale{1, 1, 1};
        std::shared_ptr<Sprite> sprite;  // Sprite: emitted where it is opaque
        float direction = 90;           // degrees, 90 is up
        float spread = 360;             // degrees around `direction`
    } shape;

    // Over lifetime.
    FloatCurve sizeOverLifetime;
    FloatCurve speedOverLifetime;
    ColorGradient colorOverLifetime;

    // Drawing.
    std::shared_ptr<Sprite> texture;  // null: a soft round dot
    ParticleBlend blend = ParticleBlend::Alpha;

    /// While set, time stands still for the system: nothing is emitted and live particles hold
    /// where they are, still drawn (an effect under a dialog rests instead of redrawing the frame).
    bool paused = false;

    /// Starts emitting (from the beginning of a cycle unless it was only paused).
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear` removes them now.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now (also while stopped).
    void Emit(int count);
    /// Advances the system by `dt` seconds (Update does this with the frame time).
    void Simulate(float dt);
    /// True from Play until emission has ended and the last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return int(particles_.size()); }
    /// Draws above every canvas of a lower order: gives the node a canvas of its own with this
    /// sorting order. Not to be called while the scene is being drawn.
    void SetSortingOrder(int order);

    struct Particle {
        Vec2 position;  // node space, or world space when simulated in world space
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float size = 1, rotation = 0;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    unsigned RenderRole() const override { return RenderDraws; }
    void Draw(DrawContext& ctx, const NodeDrawInfo& info) override;
    /// Nothing while no particle is alive (the CPU backend composites around an idle emitter).
    Recorded RecordPicture(DrawCommand&) const override { return particles_.empty() ? Recorded::Nothing : Recorded::Self; }
    void OnDestroy() override;

private:
    Vec2 ShapePoint(Vec2& outward);
    void EmitOne();
    void LoadShapePixels();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    std::vector<Vec2> shapePixels_;  // opaque pixels, centred, in pixels with y up
    std::weak_ptr<Sprite> shapeSource_;
    std::shared_ptr<Texture> dot_;
};

}  // namespace eng
