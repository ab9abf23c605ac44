/*
 * Checks three helpers around text: the name filter, the label colour that follows a button's
 * picture, and the input field that grows with its content. The filter and the colour choice are
 * static functions and run over tables of cases without a scene. The other tests build a small
 * canvas, let the component act on a frame or a text change, and read the result from the nodes.
 */
#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Resources.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/Text.hpp"
#include "tests/support/TestSupport.hpp"
#include "game/widgets/ByBtnColorChangeTextColor.hpp"
#include "game/widgets/InputFieldScaler.hpp"
#include "game/widgets/inputWidthAdaptive.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NameFilter, KeepsWordCharactersOfEveryScriptAndSpaces) {
    struct Case {
        const char* typed;
        const char* clean;
    };
    // Characters that are hard to see or type are spelled as UTF-8 bytes. The literal with the
    // invalid byte is split in two because the hex escape would otherwise take the following b as
    // another digit.
    const Case cases[] = {
        {"Mia!", "Mia"},
        {"!!!", ""},
        {"小红", "小红"},
        {"ミア・ー", "ミアー"},                   // the middle dot is punctuation, the long-vowel mark a letter
        {"Zoe\xCC\x81", "Zoe\xCC\x81"},           // a combining acute accent stays with its letter
        {"a_b", "a_b"},                           // connector punctuation is a word character
        {"Mia \xF0\x9F\x98\x80", "Mia "},         // an emoji goes, the space stays
        {"\xE2\x9D\xA4\xEF\xB8\x8F Lu", " Lu"},   // a heart with its variation selector goes whole
        {"Ann\x01\x7F", "Ann"},                   // controls go
        {"Bo\xFF" "b", "Bob"},                    // invalid bytes go
        {"Ирина 2", "Ирина 2"},
        {"a^b_c|d,e", "ab_cde"},                  // the card separators go
    };
    // Cleaning does not trim: "Mia " keeps its last space. Trimming belongs to FilterName, tested
    // below.
    for (const auto& c : cases) EXPECT_EQ(inputWidthAdaptive::CleanName(c.typed), c.clean) << c.typed;
}

// Twice the name's length is taken from 16 to get the number of spaces, so the shown text has 16
// minus the length: "Mila" gets 8 spaces and shows 12 characters. From 8 characters on nothing is
// added. Length counts characters, not bytes, so the two Chinese characters are padded like "Lu".
TEST(NameFilter, DisplayPadsShortNamesToSixteenMinusTheirLength) {
    struct Case {
        const char* clean;
        size_t shownChars;
    };
    // 0 → 16 spaces; 2 → the name and 12 spaces; 4 → 8 spaces; 8 to 11 as typed; 12 and longer as typed.
    const Case cases[] = {{"", 16}, {"Lu", 14}, {"Mila", 12}, {"小红", 14}, {"Isabella", 8}, {"Margaretha", 10},
                          {"Alexandrinaa", 12}, {"Maximilianaaaa", 14}};
    for (const auto& c : cases) {
        std::string shown = inputWidthAdaptive::PadName(c.clean);
        EXPECT_EQ(inputWidthAdaptive::CharCount(shown), c.shownChars) << c.clean;
        EXPECT_EQ(shown.rfind(c.clean, 0), 0u) << "the name comes first: " << c.clean;
    }
}

// Unlike CleanName, this also trims both ends and cuts to 20 characters, while a space inside the
// name stays. "Alexandrina" and its space take 12, which leaves 8 for the rest. The Chinese name
// shows that characters are counted, as 20 of them take 60 bytes.
TEST(NameFilter, StoredNameIsTrimmedCleanedAndLimited) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {{"   ", ""},
                          {" Mia! ", "Mia"},
                          {"!!!", ""},
                          {"Alexandrina Abcdefghijkl", "Alexandrina Abcdefgh"},    // 20 characters at most
                          {"小红小红小红小红小红小红小红小红小红小红小红", "小红小红小红小红小红小红小红小红小红小红"},
                          {"Mia Lu", "Mia Lu"}};
    for (const auto& c : cases) EXPECT_EQ(inputWidthAdaptive::FilterName(c.typed), c.stored) << c.typed;
}

// The colour word in the picture's name decides, with or without the folder in front or a number
// behind. Grey and an empty name match nothing and give back the colour passed in.
TEST(ButtonLabelColour, FollowsTheButtonPicture) {
    const eng::Color scene{0.2f, 0.4f, 0.6f, 0.5f};
    struct Case {
        const char* picture;
        eng::Color expected;
    };
    const Case cases[] = {{"Button/按钮红1", eng::Color::Bytes(0x68, 0x35, 0x3C)},
                          {"按钮绿", eng::Color::Bytes(0x34, 0x6A, 0x36)},
                          {"Button/按钮蓝1", eng::Color::Bytes(0x34, 0x4C, 0x6B)},
                          {"Button/按钮灰", scene},
                          {"", scene}};
    for (const auto& c : cases) {
        // Alpha is not compared here; the scene test below checks it on the component.
        eng::Color got = ByBtnColorChangeTextColor::ColorFor(c.picture, scene);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.picture;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.picture;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.picture;
    }
}

class LabelColourTest : public SceneTest {};

TEST_F(LabelColourTest, LabelsTakeTheirButtonsColourShortlyAfterStartingAndAlwaysTurnOpaque) {
    struct Case {
        const char* picture;  // "" for a button without one
        eng::Color expected;
    };
    const eng::Color start{0.2f, 0.4f, 0.6f, 0.5f};
    const Case cases[] = {{"Button/按钮绿", eng::Color::Bytes(0x34, 0x6A, 0x36)},
                          {"Button/按钮灰", {0.2f, 0.4f, 0.6f, 1}},
                          {"", {0.2f, 0.4f, 0.6f, 1}}};
    eng::Node* canvas = scene().CreateNode("Canvas");
    canvas->AddComponent<eng::Canvas>();
    std::vector<eng::Text*> labels;
    for (const auto& c : cases) {
        eng::Node* button = canvas->AddChild("button");
        auto* img = button->AddComponent<eng::Image>();
        // An empty name leaves the image without a sprite, the case of a button that has no
        // picture.
        if (*c.picture) img->sprite = eng::Resources::LoadSprite(c.picture);
        eng::Node* label = button->AddChild("text");
        auto* text = label->AddComponent<eng::Text>();
        text->color = start;
        label->AddComponent<ByBtnColorChangeTextColor>();
        // Kept in the order of the cases, so labels[i] belongs to cases[i].
        labels.push_back(text);
    }
    // A single frame of 4 ms stays under the 0.01 s delay, so the label must still have its
    // starting colour. The next two frames go past it.
    h().Step(1, 0.004f);
    EXPECT_FLOAT_EQ(labels[0]->color.r, start.r) << "not before 0.01 s";
    h().Step(2);
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_FLOAT_EQ(labels[i]->color.r, cases[i].expected.r) << cases[i].picture;
        EXPECT_FLOAT_EQ(labels[i]->color.g, cases[i].expected.g) << cases[i].picture;
        // Alpha goes from 0.5 to 1 even where the colour itself is left alone.
        EXPECT_FLOAT_EQ(labels[i]->color.a, 1.f) << cases[i].picture;
    }
    // Clears the tweens, which are shared state, so none carries over into the next test.
    eng::Tween::Reset();
}

class InputFieldScalerTest : public SceneTest {};

TEST_F(InputFieldScalerTest, TheFieldTakesItsContentsSizeButNeverLessThanTheLayoutsMinimum) {
    eng::Node* canvas = scene().CreateNode("Canvas");
    canvas->AddComponent<eng::Canvas>();
    canvas->rect.Stretch();
    eng::Node* field = canvas->AddChild("field");
    field->rect.sizeDelta = {300, 80};
    auto* input = field->AddComponent<eng::InputField>();
    eng::Node* layoutNode = field->AddChild("Layout");
    layoutNode->AddComponent<eng::VerticalLayoutGroup>();
    auto* fitter = layoutNode->AddComponent<eng::ContentSizeFitter>();
    // The layout node takes the size its content prefers, and the element below keeps it from
    // going under 300x80.
    fitter->horizontalFit = fitter->verticalFit = eng::ContentSizeFitter::FitMode::PreferredSize;
    auto* minimum = layoutNode->AddComponent<eng::LayoutElement>();
    minimum->minWidth = 300, minimum->minHeight = 80;
    auto* measured = layoutNode->AddChild("text")->AddComponent<eng::Text>();
    measured->fontSize = 40;
    // Added last, when the child nodes it looks for exist. The assertion below shows that it found
    // the layout parts without being given them.
    auto* scaler = field->AddComponent<InputFieldScaler>();
    ASSERT_TRUE(scaler->layout && scaler->layoutContent && scaler->layoutElement);

    struct Case {
        const char* typed;
        int fontSize;
        bool wider, taller;  // than the minimum
    };
    // Growing either way, then back to the minimum for an empty field.
    const Case cases[] = {{"Mia", 40, false, false},
                          {"A name far longer than the field is wide", 40, true, false},
                          {"Mia", 120, false, true},
                          {"", 40, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The font size is set before the text, because the field is resized when the text changes
        // and no frame is stepped before the sizes are read.
        measured->fontSize = c.fontSize;
        input->SetText(c.typed);  // as typed: the field tells its listeners
        EXPECT_EQ(scaler->GetInputContent(), c.typed);
        const eng::Vec2 size = field->Size(), content = layoutNode->Size();
        // The half unit keeps a rounding difference from counting as growth. At 40 px the long
        // name makes the field wider only, and "Mia" at 120 px makes it taller only.
        EXPECT_EQ(size.x > 300.5f, c.wider) << size.x;
        EXPECT_EQ(size.y > 80.5f, c.taller) << size.y;
        // The field matches its content exactly, with 300 and 80 as the floor, so it also shrinks
        // back once the text is gone.
        EXPECT_FLOAT_EQ(size.x, std::max(300.f, content.x));
        EXPECT_FLOAT_EQ(size.y, std::max(80.f, content.y));
    }
    scaler->OnChangeInputValue("set by the game");
    EXPECT_EQ(input->text(), "set by the game") << "a value given from outside reaches the field too";
    // Clearing must empty both the field and the scaler's own content, or the two would disagree.
    scaler->CleanText();
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(scaler->GetInputContent(), "");
}

}  // namespace
