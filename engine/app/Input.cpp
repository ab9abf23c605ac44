/*
 * Keeps the touch list, mouse state and key presses that the rest of the program polls, all in
 * static members. BeginFrame has to run before a frame's events are fed in, since it clears what
 * lasts one frame only. Finger 0 also drives the mouse.
 */
#include "engine/app/Input.hpp"

#include "engine/core/Screen.hpp"

#include <SDL_keycode.h>

#include <algorithm>

namespace eng {
namespace {
// Flips y from the window's top-left origin: at height 800, y 100 becomes 700.
Vec2 ToScreenPoint(Vec2 windowPixel) { return {windowPixel.x, float(Screen::height()) - windowPixel.y}; }
}  // namespace

void Input::BeginFrame() {
    // Ended touches are kept until now so that pollers could see the Ended phase for one frame.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    mousePressedThisFrame_ = mouseReleasedThisFrame_ = false;
    keysDown_.clear();
}

Touch* Input::Find(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::PointerDown(int fingerId, Vec2 px) {
    Vec2 p = ToScreenPoint(px);
    // A finger that lifts and lands again within one frame reuses its entry, so ids stay unique in
    // the list.
    if (Touch* t = Find(fingerId)) {
        t->position = p;
        t->phase = TouchPhase::Began;
    } else {
        touches_.push_back({fingerId, p, {0, 0}, TouchPhase::Began});
    }
    if (fingerId == 0) {
        mouseDown_ = true;
        mousePressedThisFrame_ = true;
        mousePosition_ = p;
    }
}

void Input::PointerMove(int fingerId, Vec2 px) {
    Vec2 p = ToScreenPoint(px);
    if (Touch* t = Find(fingerId)) {
        // Moves add up over the frame and must be measured before position is overwritten: steps
        // of 3 and 4 give 7.
        t->deltaPosition += p - t->position;
        t->position = p;
        // Began outlasts moves in the same frame, so pollers do not miss the touch's start.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    }
    if (fingerId == 0) mousePosition_ = p;
}

void Input::PointerUp(int fingerId, Vec2 px) {
    Vec2 p = ToScreenPoint(px);
    if (Touch* t = Find(fingerId)) {
        t->position = p;
        t->phase = TouchPhase::Ended;
    }
    if (fingerId == 0) {
        mouseDown_ = false;
        mouseReleasedThisFrame_ = true;
        mousePosition_ = p;
    }
}

bool Input::TakeKeyDown(int sdlKeycode) {
    // Presses of one key within a frame are one action: all are taken together.
    bool found = false;
    for (KeyPress& k : keysDown_)
        if (k.key == sdlKeycode && !k.taken) k.taken = found = true;
    return found;
}

bool Input::GetBackKeyDown() { return GetKeyDown(SDLK_ESCAPE) || GetKeyDown(SDLK_AC_BACK); }

bool Input::TakeBackKeyDown() {
    // Both keys are taken before combining; a direct || would leave the second press untaken.
    const bool escape = TakeKeyDown(SDLK_ESCAPE);
    const bool back = TakeKeyDown(SDLK_AC_BACK);
    return escape || back;
}

void Input::Reset() {
    touches_.clear();
    keysDown_.clear();
    mouseDown_ = mousePressedThisFrame_ = mouseReleasedThisFrame_ = false;
}

}  // namespace eng
