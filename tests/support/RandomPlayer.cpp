/*
 * Draws random events, writes each as one text line, then executes that line by parsing it back,
 * so a played run and a replayed one go through the same code. Play, PlayEveryScreen and Replay
 * share one order: record the line, run it, note the open screens, ask keepGoing. The frame
 * counter, tap counts, fingers held down and random generator carry over between events, so what
 * is drawn depends on what came before. The helpers at the top walk the scene to find what a tap
 * could reach.
 */
#include "tests/support/RandomPlayer.hpp"

#include "engine/app/App.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/WallClock.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewBase.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/ScreenFixtures.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// A node counts as under itself, so a hit on the target proper passes too.
bool IsUnder(const eng::Node* node, const eng::Node* ancestor) {
    for (; node; node = node->parent())
        if (node == ancestor) return true;
    return false;
}

template <class T>
const T* ComponentOf(const eng::Node& node) {
    for (const auto& c : node.components())
        if (auto* t = dynamic_cast<const T*>(c.get())) return t;
    return nullptr;
}

// Visits a parent before its children and leaves out an inactive node with its whole subtree.
void Walk(const eng::Node& node, const std::function<void(const eng::Node&)>& visit) {
    if (!node.activeInHierarchy()) return;
    visit(node);
    for (const auto& child : node.children()) Walk(*child, visit);
}

// Quotes and backslashes inside the text get a backslash, so that neither ends the argument early
// when Run hands the line to ParseInputScript.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// isCreated is asked first, so GetView is called just for a view that was created. A created view
// in another state than the open one does not count.
bool IsOpen(const std::string& name) {
    if (!Global::VM || !Global::VM->isCreated(name)) return false;
    ViewBase* v = Global::VM->GetView(name);
    return v && v->GetStatu() == ViewStatu::开启;
}

// What a player types, and what a keyboard, a paste or an IME may deliver: names, spaces around
// them, other scripts, combining marks, emoji, right-to-left text, quotes and format strings, and
// far more than any field holds.
const std::vector<std::string> kTexts = {
    "Mia", "  Mia  ", "Zoë-Ann", "名字", "なまえ", "이름", "Ünïcödé", "e\xcc\x81\xcc\x81", "\xf0\x9f\x99\x82\xf0\x9f\x91\x97",
    "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "'; DROP TABLE prefs; --", "%s%n{}{0}", "a\tb", "\\", "\"", "0", "-1",
    std::string(300, 'W'), "x",
};
const std::vector<std::string> kKeys = {"Return", "Backspace", "Tab", "Delete", "Left", "Right", "Home", "End", "Space", "A"};
// Seconds to move the wall clock by. One day stands twice, so it is drawn 2 times in 13; the last
// three go backwards.
const std::vector<double> kClockJumps = {1, 59, 600, 3600, 6 * 3600, 86400, 86400, 2 * 86400, 7 * 86400, 40 * 86400,
                                         -60, -3600, -86400};

}  // namespace

// Compares whole lines, so a known message with extra text around it still counts as a fault. The
// second half needs a booted game: a "not registered" line passes only for a screen that the view
// cache lists and the view manager does not know.
bool IsErrorLineOfNormalPlay(const std::string& message) {
    static const char* const kNormal[] = {"ClickEffView界面没有创建", "当插播广告被解雇时被解雇", "当奖励广告加载失败时被解雇",
                                          "当插播广告无法加载时触发"};
    for (const char* line : kNormal)
        if (message == line) return true;
    if (!Global::HUB || !Global::VM) return false;
    for (const auto& config : Global::HUB->_viewCache)
        if (!Global::VM->IsRegister(config._view) && message == config._view + "界面没有注册") return true;
    return false;
}

RandomPlayer::RandomPlayer(eng::Harness& harness, Options options)
    : h_(harness), options_(std::move(options)), rng_(options_.seed) {
    // Empties a journal left by an earlier run, since Record appends to it.
    if (!options_.journal.empty()) std::ofstream(options_.journal, std::ios::trunc) << "";
}

void RandomPlayer::Record(const std::string& line) {
    lines_.push_back(line);
    if (options_.journal.empty()) return;
    std::ofstream out(options_.journal, std::ios::app);
    out << line << '\n';
    out.flush();
}

void RandomPlayer::StepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        h_.Step();
        ++frame_;
    }
}

// A node qualifies when it is active and interactable, its pixel lies inside the window and a
// raycast there finds it. Without an event system the list is empty, and Generate falls back to
// other events.
std::vector<const eng::Node*> RandomPlayer::TapTargets(bool fieldsOnly) const {
    std::vector<const eng::Node*> out;
    auto* events = eng::EventSystem::Current();
    if (!events) return out;
    const int w = eng::Screen::width(), hgt = eng::Screen::height();
    Walk(h_.root(), [&](const eng::Node& node) {
        const eng::Selectable* s = ComponentOf<eng::Selectable>(node);
        if (!s || !s->IsInteractable()) return;
        if (fieldsOnly && !ComponentOf<eng::InputField>(node)) return;
        const eng::Vec2 px = h_.PixelOf(node);
        if (px.x < 0 || px.y < 0 || px.x >= float(w) || px.y >= float(hgt)) return;
        // Only what a tap there would reach now: nothing drawn over it takes the tap first.
        const eng::Node* hit = events->Raycast(eng::Screen::PixelToWorld(px));
        // The raycast may find a child, such as a label inside a button, so a hit anywhere under
        // the node counts.
        if (hit && IsUnder(hit, &node)) out.push_back(&node);
    });
    return out;
}

std::pair<int, int> RandomPlayer::RandomPixel() {
    return {Pick(0, eng::Screen::width() - 1), Pick(0, eng::Screen::height() - 1)};
}

std::string RandomPlayer::RandomText() { return kTexts[size_t(Pick(0, int(kTexts.size()) - 1))]; }

// One roll out of 1000 picks the kind: 43% a reachable control, 7% any pixel, 9% a drag, 8%
// Escape, 2% another key, 6% text, 4% an extra finger, 1.5% a resize, 3% a clock jump, up to 3.5%
// a direct open, up to 0.4% a relaunch, otherwise a wait. A branch that cannot act falls through:
// with no control in reach, roll 200 becomes a tap on a random pixel, and roll 850 with no screen
// left to open becomes a wait.
std::string RandomPlayer::Generate() {
    const std::string at = fmt::format("at {} ", frame_);
    const int roll = Pick(0, 999);
    if (roll < 430) {
        // A button, toggle or field: the ones tapped least so far are the likeliest.
        auto targets = TapTargets(false);
        if (!targets.empty()) {
            std::vector<double> weights;
            // A node not tapped yet weighs 1, one tapped three times 1 / (1 + 3) = 0.25, so the
            // new one is four times as likely.
            for (const eng::Node* n : targets) weights.push_back(1.0 / (1.0 + taps_[n->Path()]));
            const eng::Node* n = targets[std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng_)];
            ++taps_[n->Path()];
            const eng::Vec2 px = h_.PixelOf(*n);
            return at + fmt::format("tap {} {}", int(px.x), int(px.y));
        }
    }
    if (roll < 500) {
        auto [x, y] = RandomPixel();
        return at + fmt::format("tap {} {}", x, y);
    }
    if (roll < 590) {
        auto [x1, y1] = RandomPixel();
        auto [x2, y2] = RandomPixel();
        if (Pick(0, 1) == 0) {
            // Along a list: scroll views are what drags are for.
            std::vector<const eng::Node*> lists;
            Walk(h_.root(), [&](const eng::Node& node) {
                if (ComponentOf<eng::ScrollRect>(node)) lists.push_back(&node);
            });
            if (!lists.empty()) {
                const eng::Vec2 c = h_.PixelOf(*lists[size_t(Pick(0, int(lists.size()) - 1))]);
                // The drag starts on the list and keeps one of its coordinates, so it runs
                // straight along one axis: from 360,640 with a random end of 100,900 it goes to
                // 360,900 or to 100,640.
                x1 = int(c.x), y1 = int(c.y);
                if (Pick(0, 1)) x2 = x1;
                else y2 = y1;
            }
        }
        return at + fmt::format("drag {} {} {} {} {}", x1, y1, x2, y2, Pick(1, 20));
    }
    if (roll < 670) return at + "key Escape";
    if (roll < 690) return at + "key " + kKeys[size_t(Pick(0, int(kKeys.size()) - 1))];
    if (roll < 750) {
        auto* events = eng::EventSystem::Current();
        // With no field selected, this event taps one instead of typing, and a later roll can then
        // type into it. If no field is in reach the text is sent anyway.
        if (events && !events->selected()) {
            auto fields = TapTargets(true);
            if (!fields.empty()) {
                const eng::Vec2 px = h_.PixelOf(*fields[size_t(Pick(0, int(fields.size()) - 1))]);
                return at + fmt::format("tap {} {}", int(px.x), int(px.y));
            }
        }
        return at + "text " + Quoted(RandomText());
    }
    if (roll < 790) {
        // A second finger (or a third) comes down, moves or lifts.
        const int id = Pick(1, 2);
        auto [x, y] = RandomPixel();
        // A finger that is up can only come down; one that is down moves two times in three and
        // lifts otherwise. Ids 1 and 2 keep clear of finger 0, which taps and drags use.
        const char* phase = !fingersDown_.count(id) ? "down" : (Pick(0, 2) ? "move" : "up");
        return at + fmt::format("touch {} {} {} {}", id, phase, x, y);
    }
    if (roll < 805) {
        auto [w, hgt] = options_.sizes[size_t(Pick(0, int(options_.sizes.size()) - 1))];
        return at + fmt::format("resize {} {}", w, hgt);
    }
    if (roll < 835) return at + fmt::format("clock {:+}", kClockJumps[size_t(Pick(0, int(kClockJumps.size()) - 1))]);
    if (roll < 870 && Global::VM && frame_ > options_.ownWayFrames && !IsOpen("LoadingView")) {
        // On purpose: the next screen not seen yet, straight away.
        const auto names = Global::VM->RegisteredNames();
        // The search goes round the list from where the last one ended. With five names and
        // nextOpen_ at 3 it tries 3, 4, 0, 1, 2; taking 4 sets nextOpen_ to 0. The position moves
        // on even if the open fails, so one screen that will not open does not hold up the others.
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[(nextOpen_ + i) % names.size()];
            if (!reached_.count(name) && !IsOpen(name)) {
                nextOpen_ = (nextOpen_ + i + 1) % names.size();
                return at + "open " + name;
            }
        }
    }
    if (roll >= 870 && roll < 874 && options_.relaunch) return at + "relaunch";
    // Rolls of 990 and up allow a long wait of up to 240 frames; the others that end here stay
    // within 30.
    return at + fmt::format("wait {}", Pick(1, roll < 990 ? 30 : 240));
}

void RandomPlayer::Run(const std::string& line) {
    std::istringstream in(line);
    std::string atWord, verb;
    int frame = 0;
    in >> atWord >> frame >> verb;
    // A replayed list keeps its frames: the game sees each event when it first did.
    if (frame > frame_) StepFrames(frame - frame_);
    eng::App& app = h_.app();
    using Q = eng::App::QueuedKind;
    if (verb == "resize") {
        int w = 0, hgt = 0;
        in >> w >> hgt;
        SDL_SetWindowSize(app.window(), w, hgt);
        // Configure has to come before SetCanvasSize, because the canvas size is read back from
        // Screen. The frame stepped afterwards lets the game run once at the new size.
        eng::Screen::Configure(w, hgt);
        h_.scene().SetCanvasSize(eng::Screen::canvasSize());
        StepFrames(1);
    } else if (verb == "open") {
        std::string name;
        in >> name;
        // The fixture is made before the open begins, so anything its maker writes to the save
        // store is there when the screen starts. A screen already open is left alone, but the
        // frame still passes.
        if (Global::VM && !IsOpen(name)) Global::VM->OpenAndGet(name, ScreenFixtureFor(name));
        StepFrames(1);
    } else if (verb == "wait") {
        int n = 1;
        in >> n;
        StepFrames(std::max(1, n));
    } else if (verb == "relaunch") {
        // The new process knows no touches, so the fingers are forgotten and their next event is a
        // "down" again. The relaunch counts as one frame, in play and in replay alike, which keeps
        // later "at" numbers in step.
        fingersDown_.clear();
        if (options_.relaunch) options_.relaunch();
        ++frame_;
    } else {
        std::vector<std::string> errors;
        auto parsed = eng::ParseInputScript(line, errors);
        if (parsed.empty()) return;
        const eng::InputLine& l = parsed.front();
        auto num = [&](size_t i) { return float(std::atof(l.args[i].c_str())); };
        if (l.verb == "tap") {
            // Press and release go in separate frames, so the game gets a frame with the finger
            // down; a tap therefore takes two frames.
            app.QueuePointer(Q::Down, 0, {num(0), num(1)});
            StepFrames(1);
            app.QueuePointer(Q::Up, 0, {num(0), num(1)});
            StepFrames(1);
        } else if (l.verb == "drag") {
            const eng::Vec2 from{num(0), num(1)}, to{num(2), num(3)};
            const int frames = std::max(1, int(num(4)));
            app.QueuePointer(Q::Down, 0, from);
            StepFrames(1);
            // Moves are spread evenly and the last one lands on the end point before the release.
            // With 4 frames they fall at 0.25, 0.5, 0.75 and 1, and the whole drag takes 6 frames
            // with the press and the release.
            for (int i = 1; i <= frames; ++i) {
                app.QueuePointer(Q::Move, 0, eng::Lerp(from, to, float(i) / float(frames)));
                StepFrames(1);
            }
            app.QueuePointer(Q::Up, 0, to);
            StepFrames(1);
        } else if (l.verb == "key") {
            app.QueueKey(SDL_GetKeyFromName(l.args[0].c_str()));
            StepFrames(1);
        } else if (l.verb == "text") {
            if (!l.args[0].empty()) app.InjectText(l.args[0]);
            StepFrames(1);
        } else if (l.verb == "touch") {
            const int id = std::atoi(l.args[0].c_str());
            const std::string& phase = l.args[1];
            app.QueuePointer(phase == "down" ? Q::Down : phase == "move" ? Q::Move : Q::Up, id, {num(2), num(3)});
            // Generate reads this set to choose the next phase, so it is kept here, where replayed
            // lines pass as well.
            if (phase == "down") fingersDown_.insert(id);
            if (phase == "up") fingersDown_.erase(id);
            StepFrames(1);
        } else if (l.verb == "clock") {
            eng::WallClock::AdvanceSeconds(std::atof(l.args[0].c_str()));
            StepFrames(1);
        }
    }
}

// Keeps the first way a screen was reached: a name already noted is not overwritten by later
// events.
void RandomPlayer::NoteOpenScreens(const std::string& how) {
    if (!Global::VM) return;
    for (const auto& name : Global::VM->RegisteredNames())
        if (!reached_.count(name) && IsOpen(name)) reached_[name] = how;
}

// Screens open before the first event are credited to "start", later ones to the verb of the event
// just run. A result below `events` means that keepGoing ended the run, which PlayEveryScreen
// relies on.
int RandomPlayer::Play(int events, const std::function<bool()>& keepGoing) {
    NoteOpenScreens("start");
    int played = 0;
    while (played < events) {
        const std::string line = Generate();
        Record(line);
        Run(line);
        ++played;
        std::istringstream in(line);
        std::string atWord, frame, verb;
        in >> atWord >> frame >> verb;
        NoteOpenScreens(verb);
        if (!keepGoing()) break;
    }
    return played;
}

int RandomPlayer::PlayEveryScreen(int eventsEach, const std::function<bool()>& keepGoing) {
    if (!Global::VM) return 0;
    int played = 0;
    for (const auto& name : Global::VM->RegisteredNames()) {
        const std::string line = fmt::format("at {} open {}", frame_, name);
        Record(line);
        Run(line);
        NoteOpenScreens("open");
        ++played;
        if (!keepGoing()) return played;
        const int more = Play(eventsEach, keepGoing);
        played += more;
        // Fewer events than asked for means keepGoing said no inside Play, so the remaining
        // screens are not opened.
        if (more < eventsEach) return played;
    }
    return played;
}

bool RandomPlayer::Replay(const std::string& script, const std::function<bool()>& keepGoing, std::string& error) {
    NoteOpenScreens("start");
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Blank lines and # comments are skipped but still counted, so the number in an error is
        // the line's place in the script.
        if (line.empty() || line[0] == '#') continue;
        if (!line.starts_with("at ")) {
            error = fmt::format("line {} is not an event: {}", number, line);
            return false;
        }
        Record(line);
        Run(line);
        std::istringstream words(line);
        std::string atWord, frame, verb;
        words >> atWord >> frame >> verb;
        NoteOpenScreens(verb);
        if (!keepGoing()) break;
    }
    return true;
}

std::vector<std::string> RandomPlayer::Unreached() const {
    std::vector<std::string> out;
    if (!Global::VM) return out;
    for (const auto& name : Global::VM->RegisteredNames())
        if (!reached_.count(name)) out.push_back(name);
    return out;
}

std::string RandomPlayer::Summary() const {
    std::map<std::string, int> verbs;
    for (const auto& line : lines_) {
        std::istringstream in(line);
        std::string atWord, frame, verb;
        in >> atWord >> frame >> verb;
        // The verb is the third word of a line: "at 12 tap 5 9" counts under "tap".
        ++verbs[verb];
    }
    std::string out = fmt::format("random player: seed {}, {} events over {} frames (", options_.seed, lines_.size(), frame_);
    bool first = true;
    for (const auto& [verb, n] : verbs) {
        out += fmt::format("{}{} {}", first ? "" : ", ", n, verb);
        first = false;
    }
    out += ")\n  screens reached:";
    for (const auto& [name, how] : reached_) out += fmt::format(" {} ({})", name, how);
    const auto missing = Unreached();
    out += "\n  screens not reached:";
    for (const auto& name : missing) out += " " + name;
    if (missing.empty()) out += " none";
    return out;
}
