#pragma once
#include "tests/harness/Harness.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Resources.hpp"
#include "engine/render/Texture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/// Keeps every module loaded so far mapped until exit (see PinDrivers.cpp).
void PinLoadedModules();

/// A headless scene per test; checks afterwards that every texture and surface we made was freed.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        texturesBefore_ = eng::SdlObjectCounts::textures.load();
        surfacesBefore_ = eng::SdlObjectCounts::surfaces.load();
        harness_ = std::make_unique<eng::Harness>(options_);
        ASSERT_TRUE(harness_->ok());
        PinLoadedModules();
    }
    void TearDown() override {
        harness_.reset();
        EXPECT_EQ(eng::SdlObjectCounts::textures.load(), texturesBefore_) << "textures leaked";
        EXPECT_EQ(eng::SdlObjectCounts::surfaces.load(), surfacesBefore_) << "surfaces leaked";
        eng::Log::SetEcho(true);
    }
    eng::Harness& h() { return *harness_; }
    eng::Scene& scene() { return harness_->scene(); }

    eng::Harness::Options options_;
    std::unique_ptr<eng::Harness> harness_;
    int texturesBefore_ = 0, surfacesBefore_ = 0;
};

/// Where tests write captures for review: <build>/captures/<name>.
std::string CapturePath(const std::string& name);

/// The scene drawn now with the character composited on the CPU and again through the GL driver:
/// the share of pixels with a channel that differs by more than `levels`. The path in use is
/// restored; `save` (when not empty) names captures of both frames ("<save>_cpu.png", "_gpu.png").
double ShareOfPixelsDifferingBetweenPaths(eng::Harness& h, int levels = 8, const std::string& save = "");
