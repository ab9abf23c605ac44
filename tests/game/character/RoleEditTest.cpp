// The character card cell: reading the card, selection, and the delete question.
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/GameTables.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/shell/GameHub.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "game/widgets/WidgetsComponents.hpp"
#include "tests/game/character/CharacterFixture.hpp"

using chartest::CharacterTest;

namespace {

// Cells made here share one toggle group and report into three lists by card ID, so a test can
// check which callbacks ran, for which card and in what order.
class RoleEditTest : public CharacterTest {
protected:
    // The base set-up comes first because canvas_ and the scene are used below it. The hub gets
    // its prompt entry before the first step runs, and Global::VM is pointed at the view manager
    // after that step, so the delete question can open by the time a test asks for it.
    void SetUp() override {
        CharacterTest::SetUp();
        RegisterWidgetsComponents(eng::ComponentFactory::Instance());
        GameTables::LoadAll(Global::config_datas);
        eng::Node* hubNode = scene().CreateNode("GameHub");
        hubNode->rect.Stretch();
        auto* hub = hubNode->AddComponent<GameHub>();
        hub->_viewCache = {{PromptBoxView::kClassName, ViewDepth::PopUI}};
        h().Step();
        Global::VM = &ViewManager::Instance();
        list_ = canvas_->AddChild("List");
        list_->AddComponent<eng::ToggleGroup>();
    }

    /// A cell for card `id` in the list, with callbacks that note what they were told.
    RoleEdit* Cell(std::int32_t id) {
        eng::Node* n = eng::Templates::InstantiateUnder("RoleEdit", *list_);
        if (!n) {
            ADD_FAILURE() << "layouts/RoleEdit.json could not be built";
            return nullptr;
        }
        auto* cell = n->GetComponent<RoleEdit>();
        auto record = std::make_shared<RoleEditData>();
        record->ID = id;
        // The three callbacks read the ID from the cell they are handed instead of using `id`, so
        // being called with the wrong cell would show up in the lists.
        record->SwitchCallBack = [this](RoleEdit* c) { switched.push_back(c->Data()->ID); };
        record->EditCallBack = [this](RoleEdit* c) { edited.push_back(c->Data()->ID); };
        record->DeleteCallBack = [this](bool ok, RoleEdit* c) { deleted.push_back({ok, c->Data()->ID}); };
        // The record is complete, callbacks included, before the cell sees it.
        cell->ReView(record);
        return cell;
    }
    /// Presses one of the prompt's buttons and lets it pop out.
    void Answer(int button) {
        auto* prompt = ViewManager::Instance().GetView<PromptBoxView>();
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(prompt, nullptr);
        ASSERT_EQ(prompt->GetStatu(), ViewStatu::开启);
        // 1 and 2 are the prompt's two buttons; any other number, 0 in these tests, takes the
        // close path.
        if (button == 1) prompt->OnClicked1();
        else if (button == 2) prompt->OnClicked2();
        else prompt->OnClickedClose();
        // The prompt needs time to go away before the same test can raise the next question.
        h().StepSeconds(1);
    }
    // An unset reference counts as not shown. The node's own flag is read, so a hidden parent
    // makes no difference here.
    static bool Shown(const eng::Ref<eng::Node>& n) { return n && n->activeSelf(); }
    static bool Shown(const eng::Ref<eng::Button>& b) { return b && b->node().activeSelf(); }

    eng::Node* list_ = nullptr;
    std::vector<std::int32_t> switched, edited;
    // The flag tells whether the card was really deleted: {true, a} after a removal, {false, b}
    // when the last card is refused.
    std::vector<std::pair<bool, std::int32_t>> deleted;
};

}  // namespace

TEST_F(RoleEditTest, ACellShowsItsStoredCardWithoutLightsOrStickers) {
    const std::int32_t first = Storage::AddRoleEditData();
    auto card = Storage::GetRoleEditData(first);
    ASSERT_NE(card, nullptr);
    card->RoleName = "Anna";
    card->RoleData->dicBodyID[GoodsType::Light] = 10200011;
    card->RoleData->dicBodyID[GoodsType::Sticker] = 13100011;
    // The name and both items are saved before the cell is built, because the cell is given
    // nothing but the ID and looks the card up itself.
    Storage::SaveRoleEditData(*card);
    // Making the card current beforehand is what lets the frame show without any toggle being
    // pressed.
    Storage::CurSelectRoleEditID(first);

    RoleEdit* cell = Cell(first);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->txtName->text(), "Anna");
    EXPECT_EQ(cell->txtName_sele->text(), "Anna");
    ASSERT_TRUE(cell->roleBody);
    EXPECT_FLOAT_EQ(cell->roleBody->node().rect.localScale.x, RoleEdit::kRoleScale);
    // The light stays in the body's data while its layer is off: the cell hides it from the
    // picture and does not strip it from the outfit.
    EXPECT_EQ(cell->roleBody->Data()->dicBodyID.Get(GoodsType::Light), 10200011);
    EXPECT_FALSE(Layer(*cell->roleBody, GoodsType::Light, 0)->node().activeSelf());
    EXPECT_FALSE(Layer(*cell->roleBody, GoodsType::Sticker, 0)->node().activeSelf());
    EXPECT_TRUE(Shown(cell->seleBox)) << "the selected card shows its frame";

    cell->btnEdit->Press();
    EXPECT_EQ(edited, (std::vector<std::int32_t>{first}));

    h().StepSeconds(2.2f);  // past the shine of dressing
    ASSERT_TRUE(h().CaptureTo(CapturePath("role_edit_card.png")));
}

TEST_F(RoleEditTest, SelectingACardHidesItsDeleteButtonAndShowsTheOtherOnesAgain) {
    const std::int32_t a = Storage::AddRoleEditData(), b = Storage::AddRoleEditData();
    RoleEdit* first = Cell(a);
    RoleEdit* second = Cell(b);
    ASSERT_TRUE(first && second);
    first->SetToggle(true);
    EXPECT_FALSE(Shown(first->btnDelete));
    EXPECT_TRUE(Shown(first->seleBox));
    // Switching the second cell on makes the group switch the first one off, which has to bring
    // its delete button back and hide its frame.
    second->SetToggle(true);
    EXPECT_FALSE(first->tgItem->isOn()) << "one group";
    EXPECT_TRUE(Shown(first->btnDelete));
    EXPECT_FALSE(Shown(first->seleBox));
    EXPECT_FALSE(Shown(second->btnDelete));
    // Exactly two entries: the first cell going off reports nothing, otherwise a third ID would be
    // here.
    EXPECT_EQ(switched, (std::vector<std::int32_t>{a, b}));
    // Re-viewing a pooled cell keeps one handler per button.
    second->ReView(second->Data());
    // Nothing was edited before this press, so a handler added twice by the second ReView would
    // leave two entries instead of one.
    second->btnEdit->Press();
    EXPECT_EQ(edited.size(), 1u);
}

TEST_F(RoleEditTest, OnlyTheConfirmAnswerDeletesAndTheLastCardIsKept) {
    const std::int32_t a = Storage::AddRoleEditData(), b = Storage::AddRoleEditData();
    RoleEdit* cell = Cell(a);
    ASSERT_NE(cell, nullptr);

    // This only raises the question; DeleteCallBack waits for the answer.
    cell->OnDeleteCallback();
    auto* prompt = ViewManager::Instance().GetView<PromptBoxView>();
    ASSERT_NE(prompt, nullptr);
    // The text is compared with the language table's entry, so rewording it there does not break
    // the test.
    EXPECT_EQ(prompt->data()->Content, LanguageConfig::GetTextOrEmpty("10085"));
    EXPECT_EQ(prompt->data()->btn1Color, popBtnColorType::blue);
    EXPECT_EQ(prompt->data()->btn2Color, popBtnColorType::red);
    Answer(1);  // cancel
    cell->OnDeleteCallback();
    Answer(0);  // the cross, when shown, answers nothing
    EXPECT_TRUE(deleted.empty());
    EXPECT_NE(Storage::GetRoleEditData(a), nullptr);

    cell->OnDeleteCallback();
    Answer(2);
    // Comparing the whole list also proves that the two earlier rounds, cancel and cross, added
    // nothing.
    EXPECT_EQ(deleted, (std::vector<std::pair<bool, std::int32_t>>{{true, a}}));
    EXPECT_EQ(Storage::GetRoleEditData(a), nullptr);

    // With a gone, b is the only one left of the two cards made above.
    RoleEdit* last = Cell(b);
    last->OnDeleteCallback();
    Answer(2);
    // A refusal is still reported, with false, so the owner hears about it.
    EXPECT_EQ(deleted.back(), (std::pair<bool, std::int32_t>{false, b}));
    EXPECT_NE(Storage::GetRoleEditData(b), nullptr) << "the last card can never be deleted";
}

TEST_F(RoleEditTest, ACardThatIsNotStoredLeavesTheCellEmpty) {
    // The capture has to exist before the cell is built, as the error is logged while the record
    // is being read.
    eng::LogCapture log;
    // No card with this ID was added, so the lookup fails but the cell itself is still built.
    RoleEdit* cell = Cell(99);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "没有ID = 99 的编辑人物数据"));
    EXPECT_EQ(cell->txtName->text(), "");
    EXPECT_FALSE(cell->roleBody->node().activeSelf());
}
