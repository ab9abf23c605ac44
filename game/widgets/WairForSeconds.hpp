#pragma once

/// The step marker of the game's timed sequences: a plain record carrying one number. The sequence
/// runner does not wait for `v` seconds; it continues on the next frame.
class WairForSeconds final {
public:
    explicit WairForSeconds(float seconds) : v(seconds) {}
    float v;
};
