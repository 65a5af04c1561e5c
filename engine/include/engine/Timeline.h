// Timeline: the keyframe animation of a layout file (docs/layout-format.md). Each track
// animates one property of one node of the loaded tree; playing the timeline runs one
// interval action per track on its node, driven by the frame time (60 frames a second).
// Numeric properties are interpolated linearly between keys; visibility and picture switch at
// their key frames. Before a track's first key the property keeps the value the node had when
// the timeline started; after its last key it holds the last key's value.
// Depends on: Node, Sprite (picture tracks), the actions.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

class Timeline : public Ref {
public:
    // The frame rate the keys are counted in.
    static constexpr double kFramesPerSecond = 60.0;
    // Every action a timeline runs carries this tag.
    static constexpr int kActionTag = 0x7117;

    // The property a track animates.
    enum class Property { Position, Scale, Rotation, Opacity, Visible, Picture };

    // One key: `value` holds the position (x, y), the scale (x, y), the rotation or the
    // opacity (in x); `visible` and `picture` serve the two switching properties.
    struct Key {
        double frame = 0.0;
        Vec2 value;
        bool visible = true;
        std::string picture;
    };
    struct Track {
        // Child names joined by '/', from the root the timeline plays on; "" is the root.
        std::string nodePath;
        Property property = Property::Position;
        // In frame order; of two keys on one frame the later one holds from that frame on.
        std::vector<Key> keys;
    };

    // An empty timeline: duration 0, no tracks; playing it does nothing.
    Timeline() = default;
    // `source` names the file in error lines. Keys are put in frame order (stable).
    Timeline(std::string source, double durationFrames, std::vector<Track> tracks);

    // The timeline of a layout file; same as LayoutReader::loadTimeline.
    static RefPtr<Timeline> load(std::string_view name);

    // The length as the file gives it, in frames and in seconds.
    double durationFrames() const { return durationFrames_; }
    double durationSeconds() const { return durationFrames_ / kFramesPerSecond; }
    const std::vector<Track>& tracks() const { return tracks_; }
    // True when there is no track: playing it changes nothing.
    bool isEmpty() const { return tracks_.empty(); }
    // The name of the file it came from ("" for one made in code without one).
    const std::string& source() const { return source_; }

    // Plays the timeline on a tree built from its file, from frame 0 (frame 0's values are
    // applied at once), looping forever or once (then every property stays at its last-frame
    // value). Timeline actions already running on those nodes are stopped first, so playing
    // again restarts. Tracks whose node is missing, or whose picture track is not on a sprite,
    // are skipped with one error line for the call. The actions keep the timeline alive; like
    // all actions they wait while the tree is not in the running scene.
    void playOn(Node* root, bool loop) const;

    // The node at `path` under `root` (names joined by '/', each the first child of that name);
    // `root` itself for ""; null when a name is missing or empty ("a//b").
    static Node* findNode(Node* root, std::string_view path);

private:
    std::string source_;
    double durationFrames_ = 0.0;
    std::vector<Track> tracks_;
};

} // namespace engine
