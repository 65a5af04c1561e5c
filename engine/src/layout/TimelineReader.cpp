// TimelineReader: reads the "timeline" section of a layout file into a Timeline. The first
// fault gives one error line and an empty timeline; the node tree is not looked at (the node
// reader reports its own faults).
#include "layout/TimelineReader.h"

#include "engine/Timeline.h"

#include <array>
#include <cmath>
#include <limits>

namespace engine {

using layout::Fault;
using layout::Json;

namespace {

// Ties a "property" name in the file to the enum value, which then decides in readKey what shape
// each "value" of the track must have.
struct PropertyInfo {
    std::string_view name;
    Timeline::Property property;
};

// A new row also needs a case in readKey and its name in kPropertyList, which is only text for
// error lines.
constexpr std::array<PropertyInfo, 6> kProperties{{
    {"position", Timeline::Property::Position},
    {"scale", Timeline::Property::Scale},
    {"rotation", Timeline::Property::Rotation},
    {"opacity", Timeline::Property::Opacity},
    {"visible", Timeline::Property::Visible},
    {"picture", Timeline::Property::Picture},
}};

constexpr std::string_view kPropertyList = "position, scale, rotation, opacity, visible, picture";
// These three lists only feed the unknown-key warning. A key read below but missing here would
// work and still be reported.
constexpr std::array<std::string_view, 2> kTimelineKeys{"duration", "tracks"};
constexpr std::array<std::string_view, 3> kTrackKeys{"node", "property", "keys"};
constexpr std::array<std::string_view, 2> kKeyKeys{"frame", "value"};

// The check goes through float but the double is returned, because a float would lose precision on
// large frames: 16777217 would become 16777216.
double frameNumber(const Json& v, const std::string& place, std::string_view key) {
    const float f = layout::number(v, place, key);
    if (f < 0)
        throw Fault{place, "'" + std::string(key) + "' must not be negative"};
    return v.get<double>();
}

// Unlike a node's "type", "property" has no default, so leaving it out is a fault. The match is
// exact, including case.
Timeline::Property propertyOf(const Json& track, const std::string& place) {
    auto it = track.find("property");
    if (it == track.end())
        throw Fault{place, "no 'property' (" + std::string(kPropertyList) + ")"};
    const std::string name = layout::text(*it, place, "property");
    for (const PropertyInfo& p : kProperties)
        if (p.name == name)
            return p.property;
    throw Fault{place, "unknown property '" + name + "' (known: " + std::string(kPropertyList) + ")"};
}

// Fills only the field that the property uses: value for pairs, value.x for single numbers,
// visible or picture for the rest. The track's property must therefore be known before its keys
// are read.
Timeline::Key readKey(const Json& j, const std::string& place, Timeline::Property property) {
    layout::object(j, place);
    Timeline::Key key;
    auto frame = j.find("frame");
    if (frame == j.end())
        throw Fault{place, "no 'frame'"};
    key.frame = frameNumber(*frame, place, "frame");
    auto value = j.find("value");
    if (value == j.end())
        throw Fault{place, "no 'value'"};
    switch (property) {
    case Timeline::Property::Position:
        key.value = layout::pair(*value, place, "value");
        break;
    case Timeline::Property::Scale:
        key.value = layout::scalePair(*value, place, "value");
        break;
    case Timeline::Property::Rotation:
        key.value.x = layout::number(*value, place, "value");
        break;
    case Timeline::Property::Opacity:
        // Checked as a whole number from 0 to 255 but stored as a float, since playback blends
        // between keys: halfway from 0 to 255 is 127.5, rounded only when it is set on the node.
        key.value.x = static_cast<float>(layout::integer(*value, place, "value", 0, 255));
        break;
    case Timeline::Property::Visible:
        key.visible = layout::boolean(*value, place, "value");
        break;
    case Timeline::Property::Picture:
        key.picture = layout::text(*value, place, "value");
        break;
    }
    return key;
}

// Reads all tracks before making the Timeline, so a fault anywhere leaves no partly filled one.
// "tracks" may be absent, which gives a timeline without tracks.
RefPtr<Timeline> readSection(const Json& j, const std::string& file, layout::UnknownKeys& unknown) {
    const std::string place = "timeline";
    layout::object(j, place);
    unknown.check(j, place, kTimelineKeys);

    std::vector<Timeline::Track> tracks;
    double lastFrame = 0.0;
    if (auto list = j.find("tracks"); list != j.end()) {
        if (!list->is_array())
            throw Fault{place, "'tracks' must be a list [...]"};
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& t = (*list)[i];
            const std::string at = place + "/tracks[" + std::to_string(i) + "]";
            // Must come before the key check below, because the iterator's key() throws a library
            // exception on a value that is not an object.
            layout::object(t, at);
            unknown.check(t, at, kTrackKeys);
            Timeline::Track track;
            auto node = t.find("node");
            if (node == t.end())
                throw Fault{at, "no 'node' (names joined by '/', \"\" for the root)"};
            // Only the text is checked here. Whether such a node exists is found out in
            // Timeline::playOn, which skips a track without a match.
            track.nodePath = layout::text(*node, at, "node");
            track.property = propertyOf(t, at);
            auto keys = t.find("keys");
            // An empty list is refused as well, so each track that is kept has at least one key.
            if (keys == t.end() || !keys->is_array() || keys->empty())
                throw Fault{at, "'keys' must be a list of at least one {\"frame\", \"value\"}"};
            for (size_t k = 0; k < keys->size(); ++k) {
                const std::string keyAt = at + "/keys[" + std::to_string(k) + "]";
                track.keys.push_back(readKey((*keys)[k], keyAt, track.property));
                // Runs after readKey, which has already made sure that this entry is an object.
                unknown.check((*keys)[k], keyAt, kKeyKeys);
                // Takes the maximum and not the last entry, since keys may stand in any order in
                // the file; the Timeline constructor sorts them later.
                lastFrame = std::max(lastFrame, track.keys.back().frame);
            }
            tracks.push_back(std::move(track));
        }
    }
    // Without "duration" the timeline ends at its latest key: keys at 0, 30 and 45 give 45. A
    // "duration" of 60 holds the last values for 15 more frames, and one of 20 ends playback
    // before the later keys.
    double duration = lastFrame;
    if (auto d = j.find("duration"); d != j.end())
        duration = frameNumber(*d, place, "duration");
    return make<Timeline>(file, duration, std::move(tracks));
}

} // namespace

// Returns a timeline object on each path, so a caller can play the result without a null check;
// playOn does nothing when there are no tracks.
RefPtr<Timeline> layout::readTimeline(const Document* doc) {
    if (!doc)
        return make<Timeline>();
    auto section = doc->json.find("timeline");
    // A layout without animation is normal, so nothing is logged.
    if (section == doc->json.end())
        return make<Timeline>(doc->file, 0.0, std::vector<Timeline::Track>{});
    try {
        // Separate from the node reader's collection, so one file can give two warnings, one for
        // its tree and one for its timeline.
        layout::UnknownKeys unknown;
        RefPtr<Timeline> timeline = readSection(*section, doc->file, unknown);
        unknown.warn(doc->file);
        return timeline;
    } catch (const Fault& fault) {
        layout::report(doc->file, fault);
    } catch (const std::exception& e) {
        layout::report(doc->file, Fault{"timeline", e.what()});
    }
    // Reached only after a fault. Tracks read before it are dropped too.
    return make<Timeline>(doc->file, 0.0, std::vector<Timeline::Track>{});
}

} // namespace engine
