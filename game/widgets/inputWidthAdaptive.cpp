/*
 * Turns the text typed into a name field into a cleaned, padded display text and puts the cleaned
 * text back into the field. Start hooks RenderTheText to the field's change event; RenderTheText
 * updates the display and starts WriteBack, whose write can raise the same event again. The static
 * name functions all build on Decode, so lengths and limits count code points, not bytes. Update
 * separately switches the edit mark.
 */
#include "game/widgets/inputWidthAdaptive.hpp"

#include "engine/core/Coroutine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/widgets/WairForSeconds.hpp"

#include <utf8proc.h>

#include <vector>

namespace {

// Decides by Unicode category, so letters of every script pass. The underscore stays as a
// connector (PC), while "-" and "!" go. The zero-width joiner is a format character and falls to
// the default case, so joined emoji leave nothing behind.
bool Keeps(utf8proc_int32_t cp) {
    // Variation selectors are marks, but they only ever dress up the emoji that are removed.
    if ((cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF)) return false;
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_PC:
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP: return true;
        default: return cp == '\t' || cp == '\n' || cp == '\r' || cp == '\v' || cp == '\f';
    }
}

bool IsSpace(utf8proc_int32_t cp) {
    auto c = utf8proc_category(cp);
    return c == UTF8PROC_CATEGORY_ZS || c == UTF8PROC_CATEGORY_ZL || c == UTF8PROC_CATEGORY_ZP ||
           (cp >= '\t' && cp <= '\r');
}

/// Code points with their byte ranges; invalid bytes are skipped one at a time.
struct CodePoint {
    utf8proc_int32_t cp;
    std::size_t at, len;
};

// The byte ranges let callers cut the original text without encoding it again. For the bytes 'a',
// 0xFF, 'b' the result has two entries, at 0 and 2.
std::vector<CodePoint> Decode(std::string_view text) {
    std::vector<CodePoint> out;
    std::size_t i = 0;
    while (i < text.size()) {
        utf8proc_int32_t cp = -1;
        auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                  utf8proc_ssize_t(text.size() - i), &cp);
        if (n <= 0) {
            ++i;
            continue;
        }
        out.push_back({cp, i, std::size_t(n)});
        i += std::size_t(n);
    }
    return out;
}

}  // namespace

std::string inputWidthAdaptive::CleanName(std::string_view value) {
    std::string out;
    for (const CodePoint& c : Decode(value))
        if (Keeps(c.cp)) out.append(value.substr(c.at, c.len));
    return out;
}

std::size_t inputWidthAdaptive::CharCount(std::string_view text) { return Decode(text).size(); }

std::string inputWidthAdaptive::PadName(std::string_view clean) {
    const std::size_t n = CharCount(clean);
    std::string out(clean);
    if (n >= 12) return out;
    // A name of 5 characters has a total of 11 and gets 6 spaces; an empty one gets 16. From 8
    // characters on the total is no longer greater than n, so nothing is added.
    const std::size_t total = 16 - n;
    if (total > n) out.append(total - n, ' ');
    return out;
}

std::string inputWidthAdaptive::FilterName(std::string_view value, std::size_t limit) {
    const std::string clean = CleanName(value);
    auto cps = Decode(clean);
    // Trims on code points: "  Ann!  " is cleaned to "  Ann  ", first stops at 2 and last at 5,
    // which leaves "Ann". The limit is applied after the leading spaces are gone, so they use up
    // none of it.
    std::size_t first = 0, last = cps.size();
    while (first < last && IsSpace(cps[first].cp)) ++first;
    while (last > first && IsSpace(cps[last - 1].cp)) --last;
    if (last - first > limit) last = first + limit;
    if (first == last) return {};
    return clean.substr(cps[first].at, cps[last - 1].at + cps[last - 1].len - cps[first].at);
}

void inputWidthAdaptive::Resolve() {
    if (!theInput)
        if (eng::Node* c = node().Find("inputField")) theInput = eng::Ref<eng::InputField>(c->GetComponent<eng::InputField>());
    if (!theText)
        if (eng::Node* c = node().Find("theText")) theText = eng::Ref<eng::Text>(c->GetComponent<eng::Text>());
}

void inputWidthAdaptive::Start() {
    Resolve();
    if (!eventSystem) eventSystem = eng::EventSystem::Current();
    // Keeps a repeated Start from adding a second listener, which would render each change twice.
    if (bound_) return;
    bound_ = true;
    eng::Ref<inputWidthAdaptive> self(this);
    if (eng::InputField* field = theInput.Get())
        field->onValueChanged.AddListener([self](const std::string& v) {
            if (inputWidthAdaptive* w = self.Get()) w->RenderTheText(v);
        });
}

void inputWidthAdaptive::RenderTheText(const std::string& value) {
    // The owner may fill the display before this component's first frame.
    Resolve();
    const std::string clean = CleanName(value);
    // The placeholder follows the raw value. Typing only "!" hides it at first; WriteBack then
    // empties the field, and the event this raises comes back here with "" and shows it again.
    if (eng::InputField* field = theInput.Get())
        if (eng::Node* holder = field->node().Find("Placeholder")) holder->SetActive(value.empty());
    if (eng::Text* text = theText.Get()) text->SetText(PadName(clean));
    // The coroutine is started only on an active node; on a hidden one the display is updated but
    // the field keeps its raw text.
    if (nodePtr() && node().activeInHierarchy()) StartCoroutine(WriteBack(clean));
}

eng::Task inputWidthAdaptive::WriteBack(std::string clean) {
    if (eng::InputField* field = theInput.Get()) {
        std::string again = CleanName(clean);
        // Writing raises the value-changed event only when the text changes, so this settles.
        if (again != field->text()) field->SetText(again);
    }
    WairForSeconds step(0.01f);
    (void)step;
    co_await eng::NextFrame();
}

void inputWidthAdaptive::Update() {
    eng::Text* text = theText.Get();
    if (!text) return;
    eng::Node* edit = text->node().Find("edit");
    if (!edit) return;
    eng::EventSystem* es = eventSystem ? eventSystem : eng::EventSystem::Current();
    eng::Component* focused = es ? es->selected() : nullptr;
    // Any focused input field counts as editing, not only theInput.
    const bool editing = focused && focused->node().GetComponent<eng::InputField>();
    // Acts only when the mark's state is wrong, so SetActive is not called every frame.
    if (edit->activeSelf() == editing) edit->SetActive(!editing);
}
