#pragma once
#include <cstdint>
#include <random>

namespace eng {

/// The game's one source of randomness; tests seed it to make random dressing repeatable.
class Random final {
public:
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
        return dist(Engine());
    }
    /// Uniform float in [minInclusive, maxInclusive].
    static float RangeF(float minInclusive, float maxInclusive) {
        std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
        return dist(Engine());
    }
    static void Seed(uint64_t seed) { Engine().seed(seed); }

private:
    static std::mt19937_64& Engine() {
        static std::mt19937_64 engine{std::random_device{}()};
        return engine;
    }
};

}  // namespace eng
