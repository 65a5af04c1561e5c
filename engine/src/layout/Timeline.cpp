// Timeline: playing keyframe tracks as interval actions. Each track becomes one action whose
// duration is the whole timeline's, so all tracks of a looping timeline wrap together; the
// action's progress is turned back into a frame number and the track is evaluated there.
#include "engine/Timeline.h"

#include "engine/Actions.h"
#include "engine/LayoutReader.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

// Float progress turned back into frames is off by far less than this.
constexpr double kFrameEpsilon = 1e-3;

class TrackAction : public IntervalAction {
public:
    TrackAction(RefPtr<Timeline> timeline, const Timeline::Track& track, Node& node)
        : IntervalAction(timeline->durationSeconds()), timeline_(std::move(timeline)), track_(track) {
        // What the property shows before the track's first key.
        switch (track_.property) {
        case Timeline::Property::Position:
            start_.value = node.getPosition();
            break;
        case Timeline::Property::Scale:
            start_.value = {node.getScaleX(), node.getScaleY()};
            break;
        case Timeline::Property::Rotation:
            start_.value.x = node.getRotation();
            break;
        case Timeline::Property::Opacity:
            start_.value.x = node.getOpacity();
            break;
        case Timeline::Property::Visible:
            start_.visible = node.isVisible();
            break;
        case Timeline::Property::Picture:
            if (auto* sprite = dynamic_cast<Sprite*>(&node))
                start_.picture = sprite->getFileName();
            break;
        }
    }

    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        apply(0.0);
    }

    void update(float t) override { apply(static_cast<double>(t) * timeline_->durationFrames()); }

private:
    void apply(double frame) {
        Node* node = getTarget();
        if (!node)
            return;
        const auto& keys = track_.keys;
        // The last key at or before this frame; of equal frames, the later one.
        auto next = std::upper_bound(keys.begin(), keys.end(), frame + kFrameEpsilon,
                                     [](double f, const Timeline::Key& k) { return f < k.frame; });
        if (next == keys.begin()) {
            set(*node, start_, start_.value);
            return;
        }
        const Timeline::Key& key = *(next - 1);
        Vec2 value = key.value;
        if (next != keys.end() && next->frame > key.frame) {
            const float u =
                static_cast<float>(std::clamp((frame - key.frame) / (next->frame - key.frame), 0.0, 1.0));
            value = key.value + (next->value - key.value) * u;
        }
        set(*node, key, value);
    }

    void set(Node& node, const Timeline::Key& key, Vec2 value) const {
        switch (track_.property) {
        case Timeline::Property::Position:
            node.setPosition(value);
            break;
        case Timeline::Property::Scale:
            node.setScale(value.x, value.y);
            break;
        case Timeline::Property::Rotation:
            node.setRotation(value.x);
            break;
        case Timeline::Property::Opacity:
            node.setOpacity(static_cast<unsigned char>(std::clamp(std::lround(value.x), 0L, 255L)));
            break;
        case Timeline::Property::Visible:
            node.setVisible(key.visible);
            break;
        case Timeline::Property::Picture:
            // Only on a change: setting a picture resizes the sprite and costs a lookup.
            if (auto* sprite = dynamic_cast<Sprite*>(&node);
                sprite && !key.picture.empty() && sprite->getFileName() != key.picture)
                sprite->setTexture(key.picture);
            break;
        }
    }

    RefPtr<Timeline> timeline_;    // keeps the track alive
    const Timeline::Track& track_; // one of timeline_'s tracks
    Timeline::Key start_;
};

} // namespace

Timeline::Timeline(std::string source, double durationFrames, std::vector<Track> tracks)
    : source_(std::move(source)), durationFrames_(std::max(0.0, durationFrames)), tracks_(std::move(tracks)) {
    for (Track& t : tracks_)
        std::stable_sort(t.keys.begin(), t.keys.end(),
                         [](const Key& a, const Key& b) { return a.frame < b.frame; });
}

Node* Timeline::findNode(Node* root, std::string_view path) {
    Node* node = root;
    while (node && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // An empty name ("a//b") is a typing slip, not the first unnamed child.
        node = name.empty() ? nullptr : node->getChildByName(name);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

void Timeline::playOn(Node* root, bool loop) const {
    if (!root || tracks_.empty())
        return;
    RefPtr<Timeline> self(const_cast<Timeline*>(this));

    std::vector<std::pair<Node*, const Track*>> targets;
    std::string problem;
    size_t problems = 0;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const Track& track = tracks_[i];
        Node* node = findNode(root, track.nodePath);
        std::string why;
        if (!node)
            why = "no node '" + track.nodePath + "'";
        else if (track.property == Property::Picture && !dynamic_cast<Sprite*>(node))
            why = "picture track on '" + track.nodePath + "', which is not a sprite";
        if (why.empty()) {
            targets.emplace_back(node, &track);
        } else if (problems++ == 0) {
            problem = "timeline/tracks[" + std::to_string(i) + "]: " + why;
        }
    }
    if (problems > 0) {
        std::string line = source_ + ": " + problem + "; track skipped";
        if (problems > 1)
            line += " (and " + std::to_string(problems - 1) + " more)";
        // The same file's tracks fail the same way each time its screen shows: one line.
        logErrorOnce("layout", line);
    }

    // Playing again restarts: the timeline actions already on these nodes go first.
    std::set<Node*> stopped;
    for (auto& [node, track] : targets)
        if (stopped.insert(node).second)
            while (node->getActionByTag(kActionTag))
                node->stopActionByTag(kActionTag);

    for (auto& [node, track] : targets) {
        RefPtr<Action> action = make<TrackAction>(self, *track, *node);
        // A timeline of no length is applied once; repeating it would only redo frame 0.
        if (loop && durationFrames_ > 0.0)
            action = forever(action);
        action->setTag(kActionTag);
        node->runAction(action);
    }
}

RefPtr<Timeline> Timeline::load(std::string_view name) {
    return LayoutReader::loadTimeline(name);
}

} // namespace engine
