/*
 * Checks the game's text table against what its callers need and the labels that show the texts.
 * CheckLanguageTable goes through the rows, drops those too broken to use and hands the rest to
 * CheckTexts, which compares placeholders and then, given fonts, glyphs, fit and line breaks.
 * Faults are appended to one shared vector, so a bad text does not stop the run. GameTextRules
 * names the labels but does not load them: before a check with fonts, the caller runs LoadLabel on
 * the paths in shownIn and stores the results in labels.
 */
#include "tests/game/texts/TextChecker.hpp"

#include "engine/core/Node.hpp"
#include "engine/template/Template.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/Text.hpp"
#include "game/shell/TextTool.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>

// An id mapped to {} is still required: its row must exist, and its texts must hold no
// placeholder, or CheckTexts reports a mismatch.
TextRules GameTextRules() {
    TextRules rules;
    for (const char* id : {"10004", "10037", "10038", "10043", "10048", "10058", "10073", "10074", "10077",
                           "10079", "10081", "10085", "10086", "10087", "10089", "10091", "10092", "10099",
                           "10100", "10103"})
        rules.gameIds[id] = {};
    rules.gameIds["10023"] = {0, 1};  // {0} time left, {1} number of items
    rules.gameIds["10024"] = {0};     // {0} number of items
    rules.samples["10023"] = {{0, "00:59:59"}, {1, "2"}};
    rules.samples["10024"] = {{0, "2"}};
    rules.samples["10332"] = {{0, "6"}};  // the house ad's seconds left
    // The house ad's words, and the messages told when an action ends with nothing else to see.
    for (const char* id : {"10331", "10333", "10335", "10257", "10258", "10259", "10336", "10337", "10350"}) rules.gameIds[id] = {};
    for (const char* id : {"10332", "10334"}) rules.gameIds[id] = {0};
    rules.samples["10334"] = {{0, "30"}};
    for (const char* id : {"10257", "10258", "10259", "10336", "10337", "10350"}) rules.shownIn[id] = {"AdvertView/toast/panel/text"};
    // The studio's look code and character picture: what each of them tells the player.
    for (const char* id : {"10364", "10365", "10366", "10367", "10368", "10370", "10371"}) {
        rules.gameIds[id] = {};
        rules.shownIn[id] = {"AdvertView/toast/panel/text"};
    }
    rules.gameIds["10369"] = {0};  // {0} the folder the picture went to
    rules.samples["10369"] = {{0, "Pictures/Game"}};
    rules.shownIn["10369"] = {"AdvertView/toast/panel/text"};
    rules.distinctPairs = {{"10037", "10038"}, {"10091", "10092"}};
    // The prompt box: its message, and the labels of its two buttons.
    for (const char* id : {"10079", "10085"}) rules.shownIn[id] = {"PromptBoxView/panel/txtContent"};
    for (const char* id : {"10058", "10037", "10038", "10091", "10092"})
        rules.shownIn[id] = {"PromptBoxView/panel/btn1/text", "PromptBoxView/panel/btn2/text"};
    return rules;
}

namespace {
// The path of `node` from `root` ("" for the root itself), as Node::Find takes it.
std::string PathBelow(const eng::Node& root, const eng::Node& node) {
    std::string path;
    for (const eng::Node* n = &node; n && n != &root; n = n->parent()) path = path.empty() ? n->name() : n->name() + "/" + path;
    return path;
}

bool HasPicture(const eng::Node& node) {
    const auto* image = node.GetComponent<eng::Image>();
    return image && image->enabled() && image->sprite;
}

// Whether a button shows a picture of its own or one stretched over it (other than the label's).
bool ShowsPicture(const eng::Node& button, const eng::Node* label) {
    if (HasPicture(button)) return true;
    // Only direct children count, and only those anchored from corner to corner (0,0 to 1,1),
    // which stretch with the button; a small icon inside it does not make it a plate.
    for (const auto& child : button.children())
        if (child.get() != label && child->rect.anchorMin == eng::Vec2{0, 0} && child->rect.anchorMax == eng::Vec2{1, 1} &&
            HasPicture(*child))
            return true;
    return false;
}
}  // namespace

// Builds and lays out the template, then copies the numbers out, so the label holds no pointer
// into the node tree. On failure `label` stays as it was.
bool LoadLabel(const std::string& path, Label& label, std::string& error) {
    const size_t slash = path.find('/');
    // Splits at the first slash: "PromptBoxView/panel/txtContent" gives the screen "PromptBoxView"
    // and the node "panel/txtContent". With no slash, or nothing after it, the node is empty and
    // means the root itself.
    const std::string screen = path.substr(0, slash), node = slash == std::string::npos ? "" : path.substr(slash + 1);
    auto root = eng::Templates::Instantiate(screen);
    if (!root) {
        error = fmt::format("label {}: the template {} does not build", path, screen);
        return false;
    }
    // Sizes are read from the finished layout, so the root gets the reference size and the rebuild
    // runs before any Size() call.
    root->SetRootSize({1080, 1920});
    eng::LayoutRebuilder::ForceRebuild(*root);
    eng::Node* n = node.empty() ? root.get() : root->Find(node);
    eng::Text* text = n ? n->GetComponent<eng::Text>() : nullptr;
    if (!text) {
        error = fmt::format("label {}: no Text at {} in {}", path, node, screen);
        return false;
    }
    label.path = path;
    label.width = static_cast<int>(n->Size().x);
    label.height = static_cast<int>(n->Size().y);
    label.fontSize = text->fontSize;
    label.minSize = text->minSize;
    label.bold = text->bold;
    label.bestFit = text->bestFit;
    label.wrap = text->wrap;
    label.lineSpacing = text->lineSpacing;
    label.alignment = text->alignment;
    // The plate: a sibling named "plate" (an icon button's caption), else the button it is in when
    // that shows a picture (its own or one stretched over it) and the label is its caption, not a
    // line on a card.
    const eng::Node* plate = n->parent() ? n->parent()->Find("plate") : nullptr;
    // The search ends at the nearest button whether or not it qualifies, so an outer button is not
    // taken instead. For a label 40 high, a button up to 100 high can be the plate, a card 300
    // high cannot.
    for (const eng::Node* p = n->parent(); !plate && p; p = p->parent())
        if (p->GetComponent<eng::Button>()) {
            if (ShowsPicture(*p, n) && p->Size().y <= n->Size().y * 2.5f) plate = p;
            break;
        }
    // A one-line label on a picture of about its height (a title ribbon) is a caption too.
    if (!plate && !text->wrap && n->parent() && HasPicture(*n->parent()) && n->parent()->Size().y <= n->Size().y * 2.5f)
        plate = n->parent();
    if (plate) {
        // The label and the plate may have different parents, so both left edges go to world space
        // before they are subtracted. A label starting at 130 on a plate starting at 100 gives
        // leftInPlate 30.
        const eng::Rect lr = n->LocalRect(), pr = plate->LocalRect();
        const float labelLeft = n->LocalToWorld().Apply({lr.x, lr.y}).x, plateLeft = plate->LocalToWorld().Apply({pr.x, pr.y}).x;
        label.plateWidth = static_cast<int>(plate->Size().x);
        label.plateHeight = static_cast<int>(plate->Size().y);
        label.leftInPlate = static_cast<int>(std::lround(labelLeft - plateLeft));
        label.platePath = screen + "/" + PathBelow(*root, *plate);
    }
    return true;
}

// The division is in integers: a plate 96 high keeps 24, while one 30 high would get 7 and so
// keeps 10.
int PlateMargin(const Label& label) { return std::max(10, label.plateHeight / 4); }

std::map<std::string, std::vector<std::string>> TemplateLabels(const std::string& layoutDir, std::vector<std::string>& errors) {
    std::map<std::string, std::vector<std::string>> found;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(layoutDir))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the paths and errors the same order on every
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string screen = file.stem().string();
        if (screen == "GameHub") continue;  // the scene root: its screens are templates of their own
        auto root = eng::Templates::Instantiate(screen);
        if (!root) {
            errors.push_back(fmt::format("the template {} does not build", screen));
            continue;
        }
        std::function<void(const eng::Node&)> walk = [&](const eng::Node& node) {
            // A tool without a text id or without a Text beside it is skipped. A label on the root
            // itself gives "Screen/" with nothing after the slash, which LoadLabel reads as the
            // root.
            if (const auto* tool = node.GetComponent<TextTool>(); tool && !tool->strCode.empty() && node.GetComponent<eng::Text>())
                found[tool->strCode].push_back(screen + "/" + PathBelow(*root, node));
            for (const auto& child : node.children()) walk(*child);
        };
        walk(*root);
    }
    return found;
}

std::set<int> Placeholders(const std::string& text) {
    static const std::regex kPlaceholder(R"(\{(\d+)\})");
    std::set<int> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it)
        found.insert(std::stoi((*it)[1].str()));
    return found;
}

namespace {

std::string Join(const std::set<int>& numbers) {
    std::string out;
    for (int n : numbers) out += fmt::format("{{{}}}", n);
    return out.empty() ? "none" : out;
}

// The text as the player sees it, with the callers' widest values in its placeholders.
std::string WithSampleValues(const std::string& code, const std::string& text, const TextRules& rules) {
    std::string out = text;
    for (int p : Placeholders(text)) {
        std::string sample = "00:00:00";
        if (auto id = rules.samples.find(code); id != rules.samples.end())
            if (auto s = id->second.find(p); s != id->second.end()) sample = s->second;
        const std::string token = fmt::format("{{{}}}", p);
        // The search resumes after the inserted sample, so a sample holding its own token could
        // not loop forever. With the sample "2", "{0} / {0}" becomes "2 / 2".
        for (size_t at = out.find(token); at != std::string::npos; at = out.find(token, at + sample.size()))
            out.replace(at, token.size(), sample);
    }
    return out;
}

const std::u32string kNeverStarts = U"。、，．：；！？ー）」』】〉》〕ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!?.,:;)%";
const std::u32string kNeverEnds = U"（「『【〈《〔(";

// Only the ends next to a break are checked: the first line may start with any mark and the last
// may end with any. The same marks apply to all languages; `lang` only picks the tag in the
// message.
void CheckLineBreaks(const std::string& code, int lang, const std::vector<std::string>& lines, const std::string& where,
                     std::vector<std::string>& faults) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::u32string line = DecodeUtf8(lines[i]);
        if (line.empty()) continue;
        if (i > 0 && kNeverStarts.find(line.front()) != std::u32string::npos)
            faults.push_back(fmt::format("text {}: {} line {} starts with \"{}\" {}", code, kLanguageTags[lang], i + 1,
                                         EncodeUtf8(line.substr(0, 1)), where));
        if (i + 1 < lines.size() && kNeverEnds.find(line.back()) != std::u32string::npos)
            faults.push_back(fmt::format("text {}: {} line {} ends with \"{}\" {}", code, kLanguageTags[lang], i + 1,
                                         EncodeUtf8(line.substr(line.size() - 1)), where));
    }
}

// Wraps the text at the plain labelWidth, apart from any real label. `face` is a suffix for the
// messages, empty or " in bold". LinesAt's -1 is tested first, because it would otherwise pass as
// being under maxLines.
void CheckFit(const std::string& code, const std::string& text, int lang, int maxLines, const FontChain& fonts,
              const char* face, const TextRules& rules, std::vector<std::string>& faults) {
    const std::string shown = WithSampleValues(code, text, rules);
    const int lines = fonts.LinesAt(shown, rules.labelWidth);
    if (lines < 0)
        faults.push_back(fmt::format("text {}: {} text has a word wider than {} units{}", code, kLanguageTags[lang],
                                     rules.labelWidth, face));
    else if (lines > maxLines)
        faults.push_back(fmt::format("text {}: {} text needs {} lines of {} units{}, its label has {}", code,
                                     kLanguageTags[lang], lines, rules.labelWidth, face, maxLines));
    CheckLineBreaks(code, lang, fonts.Wrap(shown, rules.labelWidth), fmt::format("in {} units{}", rules.labelWidth, face),
                    faults);
}

// The text in a label of a screen, laid out as the label lays it out.
void CheckInLabel(const std::string& code, const std::string& text, int lang, const Label& label, const FontChain& fonts,
                  const FontChain* boldFonts, const TextRules& rules, std::vector<std::string>& faults) {
    // Without a bold object a bold label uses the regular one. The request still asks for bold,
    // and the engine chain of either object was configured with both the regular and the bold
    // files.
    eng::FontChain& chain = (label.bold && boldFonts ? *boldFonts : fonts).Engine();
    const std::string shown = WithSampleValues(code, text, rules);
    // A width of 0 asks for no wrapping. The label's own alignment comes in only below, where the
    // ink is placed on the plate.
    eng::TextLayoutRequest req{shown, label.fontSize, label.bold, label.wrap ? label.width : 0,
                               eng::TextAnchor::MiddleCenter, label.lineSpacing};
    // The fitted size has to be in the request before Measure and Lines, which both lay the text
    // out from it; the messages quote it too.
    if (label.bestFit) req.pixelSize = chain.FitSize(req, {label.width, label.height}, label.minSize);
    const SDL_Point size = chain.Measure(req);
    // The label's size lost its fraction in LoadLabel, so one unit over still passes: a width of
    // 300.6 is stored as 300, and a text is reported from 302 on.
    if (size.x > label.width + 1 || size.y > label.height + 1)
        faults.push_back(fmt::format("text {}: {} text needs {}x{} at {} px{}, {} is {}x{}", code, kLanguageTags[lang], size.x,
                                     size.y, req.pixelSize, label.bestFit ? " (its best fit)" : "", label.path, label.width,
                                     label.height));
    std::vector<std::string> lines;
    int widest = 0;
    for (auto& [line, w] : chain.Lines(req)) {
        lines.push_back(line);
        widest = std::max(widest, w);
    }
    CheckLineBreaks(code, lang, lines, "in " + label.path, faults);
    if (label.plateWidth <= 0) return;
    if (lines.size() > 1)
        faults.push_back(fmt::format("text {}: {} text takes {} lines at {} px in {}, a button label has one", code,
                                     kLanguageTags[lang], lines.size(), req.pixelSize, label.path));
    // Where the widest line's ink falls on the plate, as the label aligns it.
    int inkLeft = label.leftInPlate;
    // For example, a label 300 wide that starts 20 into a plate 340 wide, with centred text 200
    // wide, has its ink at 20 + 50 = 70. That leaves 70 on the left and 340 - 270 = 70 on the
    // right; a plate 100 high asks for 25, so it passes.
    switch (label.alignment) {
        case eng::TextAnchor::UpperCenter:
        case eng::TextAnchor::MiddleCenter:
        case eng::TextAnchor::LowerCenter: inkLeft += (label.width - widest) / 2; break;
        case eng::TextAnchor::UpperRight:
        case eng::TextAnchor::MiddleRight:
        case eng::TextAnchor::LowerRight: inkLeft += label.width - widest; break;
        default: break;
    }
    // The tighter side decides, and a negative room means the text sticks out past the plate.
    const int room = std::min(inkLeft, label.plateWidth - (inkLeft + widest)), margin = PlateMargin(label);
    if (room < margin)
        faults.push_back(fmt::format("text {}: {} text comes within {} units of the edge of {} at {} px (keep {}), in {}", code,
                                     kLanguageTags[lang], room, label.platePath, req.pixelSize, margin, label.path));
}

// Expects one text per language in the order of kLanguageTags, since it indexes by language;
// CheckLanguageTable skips rows that lack any.
void CheckTexts(const std::string& code, const std::vector<std::string>& texts, int maxLines, const FontChain* fonts,
                const FontChain* boldFonts, const TextRules& rules, std::vector<std::string>& faults) {
    // The union over all languages is the reference: if only the English text has {1}, the other
    // ten are each reported as lacking it.
    std::set<int> all;
    for (const auto& t : texts) {
        const auto p = Placeholders(t);
        all.insert(p.begin(), p.end());
    }
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const auto mine = Placeholders(texts[static_cast<size_t>(lang)]);
        for (int p : all)
            if (!mine.count(p)) faults.push_back(fmt::format("text {}: {} text lacks {{{}}}", code, kLanguageTags[lang], p));
    }
    // The sets must match exactly. For 10023 the game fills {0} and {1}, so texts with only {0}
    // give "takes {0} but the game formats {0}{1}". Ids not in gameIds skip this comparison.
    if (auto it = rules.gameIds.find(code); it != rules.gameIds.end() && it->second != all)
        faults.push_back(fmt::format("text {}: takes {} but the game formats {}", code, Join(all), Join(it->second)));

    // The placeholder checks above need no fonts, so they run either way.
    if (!fonts) return;
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        const std::string& text = texts[static_cast<size_t>(lang)];
        if (char32_t missing = fonts->MissingGlyph(text))
            faults.push_back(fmt::format("text {}: {} text has U+{:04X}, which no font provides", code,
                                         kLanguageTags[lang], static_cast<uint32_t>(missing)));
        if (char32_t thin = boldFonts ? boldFonts->WithoutOwnBold(text) : 0)
            faults.push_back(fmt::format("text {}: {} text has U+{:04X}, which no bold face has: a bold label would fake it",
                                         code, kLanguageTags[lang], static_cast<uint32_t>(thin)));
        CheckFit(code, text, lang, maxLines, *fonts, "", rules, faults);
        if (boldFonts) CheckFit(code, text, lang, maxLines, *boldFonts, " in bold", rules, faults);
        if (auto shown = rules.shownIn.find(code); shown != rules.shownIn.end())
            for (const auto& path : shown->second) {
                auto label = rules.labels.find(path);
                if (label == rules.labels.end()) {
                    // Reported for the first language only, so a label that is not loaded gives
                    // one fault and not eleven.
                    if (lang == 0) faults.push_back(fmt::format("text {}: its label {} is not loaded", code, path));
                    continue;
                }
                CheckInLabel(code, text, lang, label->second, *fonts, boldFonts, rules, faults);
            }
    }
}

}  // namespace

// Checks the rows in table order, then the rules that span rows: pairs that must differ and ids
// that must exist. A row with a structural fault is reported and skipped, and the rows after it
// are still checked.
std::vector<std::string> CheckLanguageTable(const nlohmann::json& table, const FontChain* fonts, const TextRules& rules,
                                            const FontChain* boldFonts) {
    std::vector<std::string> faults;
    if (!table.is_object() || !table.contains("data_cache") || !table["data_cache"].is_array()) {
        faults.push_back("the table has no data_cache list");
        return faults;
    }
    static const std::regex kCode(R"(\d{5})");
    std::set<std::string> seen;
    std::map<std::string, std::vector<std::string>> textsById;
    int index = 0;
    for (const auto& row : table["data_cache"]) {
        const int rowNumber = index++;
        if (!row.is_object() || !row.contains("code") || !row["code"].is_string()) {
            faults.push_back(fmt::format("row {}: has no text id (code)", rowNumber));
            continue;
        }
        const std::string code = row["code"].get<std::string>();
        if (!std::regex_match(code, kCode)) faults.push_back(fmt::format("text {}: the id is not five digits", code));
        if (!seen.insert(code).second) faults.push_back(fmt::format("text {}: appears twice; the game only sees the first", code));
        if (!row.contains("lang_cache") || !row["lang_cache"].is_array()) {
            faults.push_back(fmt::format("text {}: has no lang_cache list", code));
            continue;
        }
        const auto& cache = row["lang_cache"];
        if (cache.size() != static_cast<size_t>(kLanguageCount)) {
            faults.push_back(fmt::format("text {}: has {} texts, needs {}", code, cache.size(), kLanguageCount));
            continue;
        }
        std::vector<std::string> texts;
        // The loop goes on after an empty text so that each one is reported. The row is then
        // dropped, because a gap would shift the later texts to the wrong language index.
        bool usable = true;
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            const auto& entry = cache[static_cast<size_t>(lang)];
            if (!entry.is_string() || entry.get<std::string>().empty()) {
                faults.push_back(fmt::format("text {}: {} text is empty", code, kLanguageTags[lang]));
                usable = false;
                continue;
            }
            texts.push_back(entry.get<std::string>());
        }
        if (!usable) continue;
        int maxLines = 1;
        if (row.contains("MaxLines") && row["MaxLines"].is_number_integer()) maxLines = row["MaxLines"].get<int>();
        CheckTexts(code, texts, maxLines, fonts, boldFonts, rules, faults);
        // emplace keeps the first usable row of a repeated id, so a later one does not replace it
        // in the pair check.
        textsById.emplace(code, texts);
    }
    for (const auto& [a, b] : rules.distinctPairs) {
        const auto ta = textsById.find(a), tb = textsById.find(b);
        if (ta == textsById.end() || tb == textsById.end()) continue;
        for (int lang = 0; lang < kLanguageCount; ++lang)
            if (ta->second[static_cast<size_t>(lang)] == tb->second[static_cast<size_t>(lang)])
                faults.push_back(fmt::format("text {}: {} text equals that of {}, so the prompt cannot tell its buttons apart", a,
                                             kLanguageTags[lang], b));
    }
    // Looks in `seen`, not in textsById: an id whose row is there but broken already has its own
    // fault and is not called missing as well.
    for (const auto& [code, placeholders] : rules.gameIds)
        if (!seen.count(code)) faults.push_back(fmt::format("text {}: missing, and the game asks for it", code));
    return faults;
}
