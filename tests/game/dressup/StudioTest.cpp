#include "tests/game/dressup/StudioFixture.hpp"

namespace studiotest {
namespace {

TEST_F(StudioTest, OpensTheDefaultCardWithItsNameBackgroundAndBodyTab) {
    DressUpView* view = OpenCard();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->inputName->text(), "Model1");
    EXPECT_TRUE(view->goNameEdit->activeSelf());
    TgItem* body = Cell("type_3");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->IsOn());
    ASSERT_TRUE(view->imgDressBg->sprite);
    EXPECT_NE(view->imgDressBg->sprite->name.find("BackGround/"), std::string::npos);
    EXPECT_EQ(Problems(), 0) << ProblemLines();
    Capture("dressup_default.png");
}

}  // namespace
}  // namespace studiotest
