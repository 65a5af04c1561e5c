// LayoutReader: builds node trees and timelines from layout files, our own JSON format
// (docs/layout-format.md). The game names a layout "<name>.csb"; the reader reads
// "<name>.json", found through FileUtils' search paths.
// Depends on: Node, Sprite, Label, ProgressBar, ParticleSystem, Timeline, FileUtils, Log.
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Timeline.h"

#include <string>
#include <string_view>

namespace engine {

// Every call reads its file afresh and gives new nodes, which the caller owns.
class LayoutReader {
public:
    // The size of a layout that does not give one, and of the node that stands in for a
    // layout that cannot be read.
    static constexpr Size kDefaultSize{1024, 680};

    // The built root node, not added anywhere. A missing file or malformed content gives one
    // error line naming the file and the place of the fault, and a plain empty node of the
    // layout's size (kDefaultSize when even that cannot be read). Unknown keys are reported by
    // one warning line per file and otherwise ignored.
    static RefPtr<Node> load(std::string_view name);

    // The file's timeline; an empty one (duration 0, does nothing) when the file has none.
    // A missing file or a malformed timeline gives one error line and an empty timeline.
    static RefPtr<Timeline> loadTimeline(std::string_view name);

    // A layout's tree and timeline from one read of its file, each as load and loadTimeline
    // give them; a missing or unparsable file is reported once.
    struct Layout {
        RefPtr<Node> root;
        RefPtr<Timeline> timeline;
    };
    static Layout loadWithTimeline(std::string_view name);

    // The file the reader reads for a name: its extension replaced by ".json"
    // ("minigame/dishu/dadishu.csb" → "minigame/dishu/dadishu.json").
    static std::string fileNameFor(std::string_view name);
};

} // namespace engine
