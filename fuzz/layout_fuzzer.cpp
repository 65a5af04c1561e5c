// Fuzz target: the layout reader. The input is a layout file; its node tree and its timeline are
// read as a screen reads them. Nothing may crash or leak, whatever the file holds.
#include "FuzzFile.h"

#include "engine/LayoutReader.h"
#include "engine/Node.h"
#include "engine/TextureCache.h"
#include "engine/Timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write("fuzzed.json", data, size);
    engine::RefPtr<engine::Node> node = engine::LayoutReader::load("fuzzed.csb");
    engine::RefPtr<engine::Timeline> timeline = engine::LayoutReader::loadTimeline("fuzzed.csb");
    // Names that failed to load are remembered; they must not pile up over millions of inputs.
    engine::TextureCache::instance().clear();
    engine::forgetReportedErrors();
    return 0;
}
