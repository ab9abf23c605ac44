/*
 * Opens the studio's screens and cells at several window sizes and checks that each finds the
 * nodes it binds to. The views are first opened without a record and then with one, and the run
 * must end with no warning or error in the log. The fixture's log capture spans the whole test, so
 * a message from an early screen still fails the final check.
 */
#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

struct Size {
    int w, h;
};

class StudioSizesTest : public StudioTest, public ::testing::WithParamInterface<Size> {
protected:
    // The size is set in the constructor because gtest runs it before SetUp, where the scene is
    // built.
    StudioSizesTest() {
        options_.width = GetParam().w;
        options_.height = GetParam().h;
    }
};

TEST_P(StudioSizesTest, EveryStudioScreenOpensCleanlyWithAndWithoutARecord) {
    for (const char* name : {"DressUpView", "RewardBagView"}) {
        SCOPED_TRACE(name);
        ViewBase* view = vm_->OpenView(name);
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->MissingBindings().empty());
        // Stepping before the close gives the view two frames to run without data, so trouble in
        // its updates reaches the log too.
        h().Step(2);
        vm_->CloseView(name);
    }
    ASSERT_TRUE(OpenCard());
    auto bag = std::make_shared<RewardBagViewData>();
    bag->dressID = 10400052;
    vm_->OpenView("RewardBagView", bag);
    h().Step(2);
    for (const char* cell : {"TgItem", "CustomItem"}) {
        eng::Node* n = eng::Templates::InstantiateUnder(cell, studio()->node());
        ASSERT_TRUE(n) << cell;
        auto* v = n->GetComponent<ViewBase>();
        ASSERT_TRUE(v);
        // A cell shown with null data must cope with having nothing to display and still have its
        // bindings.
        v->ReView(nullptr);
        EXPECT_TRUE(v->MissingBindings().empty()) << cell;
    }
    h().Step();
    EXPECT_EQ(Problems(), 0) << ProblemLines();
}

INSTANTIATE_TEST_SUITE_P(Studio, StudioSizesTest,
                         ::testing::Values(Size{720, 1280}, Size{1080, 1920}, Size{1080, 2400}, Size{1536, 2048}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Gives readable test names such as 720x1280, made of letters and
                             // digits as gtest requires.
                             return fmt::format("{}x{}", info.param.w, info.param.h);
                         });

}  // namespace
}  // namespace studiotest
