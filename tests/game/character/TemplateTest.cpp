// The character template against the doll layout it is made from: the doll layout is the one
// place that says which layers exist, in what order they draw and which masks enclose them.
#include "tests/game/character/CharacterFixture.hpp"

#include <nlohmann/json.hpp>

using chartest::CharacterTest;

namespace {

/// The doll layout's draw list flattened: one line per node, "Mask<...>_i[" when a mask opens,
/// "]" when it closes, "<Category>_<pos>" for a layer.
void Flatten(const nlohmann::json& nodes, std::vector<std::string>& out) {
    for (const auto& n : nodes) {
        if (n.contains("mask")) {
            out.push_back(n["node"].get<std::string>() + "[");
            Flatten(n.value("children", nlohmann::json::array()), out);
            out.push_back("]");
        } else {
            out.push_back(n["node"].get<std::string>());
        }
    }
}

/// The same walk over a built character: masks and layer images, in draw order.
void Flatten(const eng::Node& node, std::vector<std::string>& out) {
    for (const auto& child : node.children()) {
        if (child->GetComponent<eng::Mask>()) {
            out.push_back(child->name() + "[");
            Flatten(*child, out);
            out.push_back("]");
        } else if (child->GetComponent<CustomImage>()) {
            out.push_back(child->name());
        }
    }
}

}  // namespace

TEST_F(CharacterTest, TheTemplateHasTheDollLayoutsLayersMasksAndListsWithoutErrors) {
    auto doll = eng::Resources::LoadJson("Data/DollLayout");
    ASSERT_FALSE(doll.is_discarded());
    LoadTables();
    eng::LogCapture log;
    RoleBody* body = MakeBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << "the template builds cleanly";

    std::vector<std::string> expected, built;
    Flatten(doll["draw"], expected);
    const eng::Node* layers = body->node().Find("Layers");
    ASSERT_NE(layers, nullptr);
    Flatten(*layers, built);
    EXPECT_EQ(built, expected) << "layouts/RoleBody.json no longer follows Data/DollLayout.json; make it again from it";

    // Every category's list holds its layers in piece order, and each list names the layers of
    // that category only.
    for (const auto& c : doll["categories"]) {
        const auto gty = GoodsType(c["type"].get<int>());
        const auto* list = body->GetImgList(gty);
        const size_t layers = c["layers"].size();
        if (layers == 0) {
            EXPECT_EQ(list, nullptr) << c["name"];
            continue;
        }
        ASSERT_NE(list, nullptr) << c["name"];
        ASSERT_EQ(list->size(), layers) << c["name"];
        for (size_t i = 0; i < layers; ++i) {
            ASSERT_NE((*list)[i].Get(), nullptr) << c["name"] << " " << i;
            EXPECT_EQ((*list)[i]->node().name(), fmt::format("{}_{}", c["name"].get<std::string>(), i));
        }
    }
    const std::pair<const char*, const RoleBody::MaskList*> masks[] = {{"ListMaskTop", &body->ListMaskTop},
                                                                       {"ListMaskPants", &body->ListMaskPants},
                                                                       {"ListMaskHair", &body->ListMaskHair},
                                                                       {"ListMaskUnderwear", &body->ListMaskUnderwear}};
    for (const auto& [name, list] : masks) {
        int count = 0;
        for (const std::string& line : expected)
            count += line.rfind(std::string("Mask") + (name + 8), 0) == 0 && line.back() == '[';
        EXPECT_EQ(int(list->size()), count) << name;
        for (const auto& ref : *list) EXPECT_NE(ref.Get(), nullptr) << name;
    }
    EXPECT_GE(body->Materials.size(), 7u);
    EXPECT_TRUE(body->ParLight && body->goMakeUpEffect && body->parKouHong && body->parMeiBi && body->parShuaZi &&
                body->parJieMao);
}

TEST_F(CharacterTest, TheIconAndCardTemplatesBuildCleanly) {
    LoadTables();
    for (const char* name : {"RolePartIcon", "RoleEdit"}) {
        eng::LogCapture log;
        eng::Node* n = eng::Templates::InstantiateUnder(name, *canvas_);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << name;
    }
    h().Step();
    RolePartIcon* icon = canvas_->Find("RolePartIcon")->GetComponent<RolePartIcon>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->ItemMask);
    ASSERT_EQ(icon->ListGoPart.size(), 30u);
    for (const auto& holder : icon->ListGoPart) ASSERT_TRUE(holder);
    // Only the background and sticker holders have a single slot: every other item shows its pieces.
    for (const auto& field : RolePartIcon::kImageLists) {
        const eng::Node* holder = icon->HolderOf(field.gty);
        ASSERT_NE(holder, nullptr) << field.key;
        const bool single = field.gty == GoodsType::BackGround || field.gty == GoodsType::Sticker;
        EXPECT_EQ(holder->childCount() == 1, single) << field.key;
        for (const auto& img : icon->*field.list) EXPECT_TRUE(img) << field.key;
    }
}
