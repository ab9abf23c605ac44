#include "engine/app/Input.hpp"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

using namespace eng;

// A press that one part of the game acts on (an ad closing itself) must not also reach another
// (the screen under the ad going back): taking a press uses it up for the rest of the frame.
TEST(Input, ABackPressIsTakenOnceAFrameWhicheverKeySentIt) {
    Input::Reset();
    Input::BeginFrame();
    Input::KeyDown(SDLK_ESCAPE);
    Input::KeyDown(SDLK_ESCAPE);
    Input::KeyDown(SDLK_AC_BACK);
    Input::KeyDown(SDLK_a);
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::TakeBackKeyDown());
    EXPECT_FALSE(Input::GetBackKeyDown()) << "both presses and the phone's key went with it";
    EXPECT_FALSE(Input::GetKeyDown(SDLK_ESCAPE));
    EXPECT_FALSE(Input::TakeBackKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(SDLK_a)) << "other keys are untouched";

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetBackKeyDown());
    Input::KeyDown(SDLK_AC_BACK);
    EXPECT_TRUE(Input::TakeBackKeyDown()) << "a new frame, a new press";
    Input::Reset();
}
