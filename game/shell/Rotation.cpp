/*
 * Advances the node's local Euler angles along Direction by Speed times frame time.
 */
#include "game/shell/Rotation.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Time.hpp"

void Rotation::Update() {
    float step = Speed * eng::Time::deltaTime();
    eng::Vec3& e = node().rect.localEuler;
    e = e + Direction * step;
}
