// The scan-line image under the game's name, as layouts build it: a sheet of swatches across the
// colour wheel, some with their strip along the bottom edge.
#include "engine/template/ComponentFactory.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameBoot.hpp"
#include "game/photo/CustImage.hpp"
#include "tests/support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

class CustImageTest : public SceneTest {};

TEST_F(CustImageTest, ASheetOfSwatchesPaintsEachInItsColourWithItsStripAlongTheBottom) {
    RegisterGameComponents(eng::ComponentFactory::Instance());
    // Four columns of hue, three rows: full colour with a white strip, pale with no strip, dark
    // with a strip of the layout's colour.
    nlohmann::json sheet = {{"name", "Sheet"}, {"rect", {{"stretch", true}}}, {"components", {{{"type", "Canvas"}}}}};
    struct Row {
        float saturation, value;
        nlohmann::json strip;
    } rows[] = {{1, 1, {255, 255, 255, 255}}, {0.3f, 1, {255, 255, 255, 0}}, {1, 0.45f, {255, 214, 0, 255}}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            sheet["children"].push_back(
                {{"name", fmt::format("s{}{}", r, c)},
                 {"rect", {{"anchor", {0.5, 0.5}}, {"pos", {-390 + 260 * c, 500 - 500 * r}}, {"size", {220, 420}}}},
                 {"components",
                  {{{"type", "CustImage"}, {"hue", c / 4.0}, {"saturation", rows[r].saturation},
                    {"value", rows[r].value}, {"scanLineColor", rows[r].strip}, {"scanLineHeight", 24}}}}});
    eng::LogCapture log;
    eng::Node* root = scene().root().AdoptChild(eng::Templates::Build(sheet, "CustImageSheet"));
    ASSERT_TRUE(root);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    h().Step();
    ASSERT_TRUE(h().CaptureTo(CapturePath("custimage_sheet.png")));

    auto probe = [&](int r, int c, float dy) {
        eng::Node* n = root->Find(fmt::format("s{}{}", r, c));
        return h().PixelAtWorld(n->WorldPosition() + eng::Vec2{0, dy});
    };
    auto near = [](SDL_Color a, int r, int g, int b) {
        return std::abs(a.r - r) <= 3 && std::abs(a.g - g) <= 3 && std::abs(a.b - b) <= 3;
    };
    auto* red = root->Find("s00")->GetComponent<CustImage>();
    ASSERT_TRUE(red);
    EXPECT_TRUE(near(probe(0, 0, 0), 255, 0, 0));
    EXPECT_TRUE(near(probe(0, 0, -200), 255, 255, 255)) << "the white strip along the bottom edge";
    EXPECT_TRUE(near(probe(0, 2, 0), 0, 255, 255));
    EXPECT_TRUE(near(probe(1, 0, -200), 255, 179, 179)) << "a strip of alpha 0 draws nothing";
    EXPECT_TRUE(near(probe(2, 1, -200), 255, 214, 0));
    EXPECT_TRUE(near(probe(2, 0, 0), 115, 0, 0));
}

}  // namespace
