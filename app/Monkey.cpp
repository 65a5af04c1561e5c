// Monkey: choosing events and their places, and the summary of a run.
#include "Monkey.h"

#include "MemoryPeaks.h"
#include "NodePath.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/RecordingBackend.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tovi {

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// How often each kind of event comes, out of 1000, in the order of Monkey::Kind.
constexpr std::array<int, 10> kWeights{380, 60, 200, 60, 50, 20, 20, 20, 175, 15};
static_assert([] {
    int sum = 0;
    for (int w : kWeights)
        sum += w;
    return sum;
}() == 1000);

constexpr std::array<const char*, 10> kNames{
    "taps",        "taps_anywhere",    "drags",         "second_fingers", "back_keys",
    "backgrounds", "reward_successes", "reward_closes", "waits",          "walks"};

// How often the memory report samples the resident memory: often enough that each tenth of a
// run samples every screen many times, seldom enough to cost nothing beside the events.
constexpr long kSampleEvery = 10;

// Resident memory of this process in kB, from /proc (0 where there is none).
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * 4;
}

// A node and its ancestors all shown.
bool shown(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

void collect(Node& node, Vec2 window, std::vector<Node*>& out) {
    if (!node.isVisible())
        return;
    const engine::Size size = node.getContentSize();
    if (!node.getName().empty() && node.getOpacity() > 0 && size.width > 0 && size.height > 0) {
        const Vec2 c = worldBoxCentre(node);
        if (c.x >= 0 && c.y >= 0 && c.x <= window.x && c.y <= window.y)
            out.push_back(&node);
    }
    for (const auto& child : node.getChildren())
        collect(*child, window, out);
}

std::string at(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f", p.x, p.y);
    return text;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

} // namespace

Monkey::Monkey(GameHost& host, ScriptRunner& runner, uint64_t seed)
    : host_(host), runner_(runner), state_(seed), seed_(seed) {}

// splitmix64: the same sequence on every platform and standard library.
uint64_t Monkey::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double Monkey::unit() {
    return static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53);
}

int Monkey::below(int n) {
    return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n));
}

Monkey::Kind Monkey::pick() {
    int roll = below(1000);
    for (size_t k = 0; k < kWeights.size(); ++k) {
        if (roll < kWeights[k])
            return static_cast<Kind>(k);
        roll -= kWeights[k];
    }
    return Kind::Tap;
}

std::vector<Node*> Monkey::targets() {
    const engine::Size win = Director::instance().getWinSize();
    const Vec2 window{win.width, win.height};
    std::vector<Node*> out;
    // A dialog is what a player taps; now and then a tap beside it tries what lies under it.
    Node* dialogs = host_.resolveRoot("dialog");
    if (dialogs && shown(*dialogs) && !dialogs->getChildren().empty() && below(10) < 8)
        collect(*dialogs, window, out);
    if (out.empty())
        if (Node* scene = Director::instance().getRunningScene())
            collect(*scene, window, out);
    return out;
}

Vec2 Monkey::inside(const Node& node) {
    const engine::Size size = node.getContentSize();
    const engine::Rect box =
        node.nodeToWorldTransform().applyToRect(engine::Rect{0, 0, size.width, size.height});
    // The middle half of the box: where a finger aimed at the node lands.
    return {box.midX() + static_cast<float>((unit() - 0.5) * 0.5) * box.size.width,
            box.midY() + static_cast<float>((unit() - 0.5) * 0.5) * box.size.height};
}

Vec2 Monkey::anywhere() {
    const engine::Size win = Director::instance().getWinSize();
    return {static_cast<float>(unit() * win.width), static_cast<float>(unit() * win.height)};
}

// A shown node when there is one, else any point.
Vec2 Monkey::somewhere() {
    const std::vector<Node*> nodes = targets();
    return nodes.empty() ? anywhere()
                         : inside(*nodes[static_cast<size_t>(below(static_cast<int>(nodes.size())))]);
}

void Monkey::line(const std::string& text) {
    runner_.runLine(text);
}

void Monkey::play(Kind kind) {
    switch (kind) {
    case Kind::Tap:
        line("tap " + at(somewhere()));
        break;
    case Kind::TapAnywhere:
        line("tap " + at(anywhere()));
        break;
    case Kind::Drag: {
        // The end is chosen before the drag: a copy picked up follows the finger to it.
        const Vec2 from = somewhere();
        const Vec2 to = below(4) == 0 ? anywhere() : somewhere();
        line("drag " + at(from) + " " + at(to) + " " + std::to_string(2 + below(12)) + " " +
             seconds(0.05 + unit() * 0.5));
        break;
    }
    case Kind::SecondFinger: {
        const Vec2 first = somewhere();
        line("down " + at(first));
        line("down " + at(somewhere()) + " 1");
        line("move " + at(somewhere()) + " 1");
        line("moves " + at(first) + " " + at(somewhere()) + " " + std::to_string(1 + below(6)));
        // The fingers lift in either order, and now and then the system takes one away.
        const bool cancel = below(5) == 0;
        if (below(2) == 0) {
            line(std::string(cancel ? "cancel " : "up ") + at(anywhere()) + " 1");
            line("up " + at(somewhere()));
        } else {
            line("up " + at(somewhere()));
            line(std::string(cancel ? "cancel " : "up ") + at(anywhere()) + " 1");
        }
        break;
    }
    case Kind::Back:
        line("key back");
        break;
    case Kind::Background:
        line("background");
        if (below(2) == 0)
            line("wait " + seconds(unit()));
        line("foreground");
        break;
    case Kind::RewardSuccess:
        line("java onRewardVideoSuccess");
        break;
    case Kind::RewardClose:
        line("java onRewardVideoClose");
        break;
    case Kind::Wait:
        line("wait " + seconds(0.05 + unit() * 1.2));
        break;
    case Kind::Walk:
        host_.walkHome();
        line("wait 1.3");
        break;
    }
}

// A headless run records every Java call, audio call and picture written, for `state` to
// report; the monkey reads none of them, so it lets them go now and then (a long run's memory
// would grow with them).
void Monkey::forgetRecords() {
    if (auto* audio = dynamic_cast<engine::RecordingBackend*>(&engine::AudioEngine::instance().backend()))
        audio->clear();
    host_.onStateReported();
}

void Monkey::noteScreen() {
    const nlohmann::ordered_json state = host_.state();
    std::string screen;
    if (auto it = state.find("scene"); it != state.end() && it->is_string())
        screen = it->get<std::string>();
    if (auto it = state.find("minigame"); it != state.end() && it->is_string())
        screen = it->get<std::string>();
    if (!screen.empty() && std::find(screens_.begin(), screens_.end(), screen) == screens_.end())
        screens_.push_back(screen);
}

void Monkey::run(long events, std::ostream& out, std::ostream& err) {
    const unsigned long long firstFrame = Director::instance().getFrameCount();
    MemoryPeaks memory(events);
    for (long i = 0; i < events; ++i) {
        const Kind kind = pick();
        ++counts_[static_cast<size_t>(kind)];
        play(kind);
        if (i % 8 == 0)
            noteScreen();
        if (i % 1000 == 999)
            forgetRecords();
        if (i % kSampleEvery == kSampleEvery - 1)
            memory.note(i, residentKb());
        // A long run says how far it has got, and how its memory goes.
        if ((i + 1) % 100000 == 0)
            err << "monkey: " << i + 1 << " events, " << Director::instance().getFrameCount() - firstFrame
                << " frames, resident memory " << residentKb() << " kB" << std::endl;
    }
    nlohmann::ordered_json summary;
    summary["monkey"] = events;
    summary["seed"] = seed_;
    for (size_t k = 0; k < kKinds; ++k)
        summary[kNames[k]] = counts_[k];
    summary["frames"] = Director::instance().getFrameCount() - firstFrame;
    summary["screens"] = screens_;
    out << summary.dump() << "\n";
    err << memory.line(kSampleEvery) << "\n";
}

} // namespace tovi
