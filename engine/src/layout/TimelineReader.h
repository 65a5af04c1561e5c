// TimelineReader: reads the "timeline" section of a parsed layout file into a Timeline, so that
// a layout read once gives both its node tree and its timeline.
// Depends on: LayoutFile, Timeline.
#pragma once

#include "engine/Ref.h"
#include "engine/Timeline.h"
#include "layout/LayoutFile.h"

namespace engine::layout {

// The document's timeline; an empty one (duration 0) when `doc` is null (the file could not be
// read, already reported) or has no timeline. A malformed timeline gives one error line naming
// the file and the place of the fault, and an empty timeline.
RefPtr<Timeline> readTimeline(const Document* doc);

} // namespace engine::layout
