// Fuzz target: the particle reader and the system it makes. The input is a particle file; the
// system runs a second of frames with whatever numbers the file gave it.
#include "FuzzFile.h"

#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write("fuzzed.plist", data, size);
    engine::RefPtr<engine::ParticleSystem> system = engine::ParticleSystem::create("fuzzed.plist");
    for (int frame = 0; frame < 60; ++frame)
        system->update(1.0f / 60.0f);
    (void)system->particleWorldPositions();
    engine::TextureCache::instance().clear();
    engine::forgetReportedErrors();
    return 0;
}
