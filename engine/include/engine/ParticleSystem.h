// ParticleSystem: a node that emits, moves and draws particles described by a particle file
// (an Apple property list in XML, "gravity" emitter). The simulation is deterministic: it
// draws from its own seeded generator (never the C library's), and advances on a per-frame
// timer of its node, so it runs only in the running scene and pauses with its node.
// A finished system (its duration elapsed and no particle left) stays in the tree; only its
// parent's clean-up removes it.
// Depends on: ParticleFile, Node, Renderer, Texture/TextureCache, FileUtils, Log.
#pragma once

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/ParticleFile.h"
#include "engine/Renderer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

class ParticleSystem : public Node {
public:
    using PositionType = ParticlePositionType;
    // The seed every system starts with, so that two alike systems emit alike.
    static constexpr uint32_t kDefaultSeed = 0x9e3779b9u;

    // A system from a particle file. A missing or malformed file gives one error line naming
    // the file and what is wrong, and an empty system that emits nothing. A texture that
    // cannot be found gives one error line; the particles are then drawn as flat squares.
    static RefPtr<ParticleSystem> create(std::string_view fileName);
    // A system from a definition made in code; `name` is what getFileName() reports.
    static RefPtr<ParticleSystem> createWithDef(const ParticleDef& def, std::string name = {});
    // A system of `def` (at most kMaxParticles particles) drawing `texture` (null: flat
    // squares), seeded with kDefaultSeed; it emits from the start unless it has no particles.
    ParticleSystem(const ParticleDef& def, std::string fileName, RefPtr<Texture> texture);
    ~ParticleSystem() override;
    std::string className() const override { return "ParticleSystem"; }

    // True while the system emits (it has not been stopped and its duration has not run out).
    bool isActive() const { return active_; }
    // Neither emitting nor showing a particle any more.
    bool isFinished() const { return !active_ && particles_.empty(); }
    // The particles alive now, and the most there can be.
    size_t getParticleCount() const { return particles_.size(); }
    int getTotalParticles() const { return def_.maxParticles; }
    ParticlePositionType getPositionType() const { return def_.positionType; }
    void setPositionType(ParticlePositionType type) { def_.positionType = type; }
    float getDuration() const { return def_.duration; }
    // Particles a second (ParticleDef::effectiveEmissionRate()).
    float getEmissionRate() const { return def_.effectiveEmissionRate(); }
    BlendMode getBlendMode() const { return def_.blend; }
    Texture* getTexture() const { return texture_.get(); }
    const ParticleDef& getDef() const { return def_; }
    // The particle file's name as the game gave it.
    const std::string& getFileName() const { return fileName_; }
    std::string describeTexture() const override { return fileName_; }

    // Stops emitting; living particles play out their lives.
    void stopSystem();
    // Drops every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    // Restarts the generator; the same seed and the same steps give the same particles.
    void setSeed(uint32_t seed);

    // Advances the simulation by dt seconds (the node's timer calls it once a frame).
    void update(float dt);
    // Where each living particle's centre is now, in world space.
    std::vector<Vec2> particleWorldPositions() const;

    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

private:
    struct Particle {
        Vec2 pos;    // from the base point, in the emitter's units
        Vec2 origin; // world emission point (free particles only)
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };
    void ensureScheduled();
    void emit(Vec2 worldOrigin);
    float randomMinus1To1();
    Vec2 basePoint(const Particle& p, const AffineTransform& world) const;

    ParticleDef def_;
    std::string fileName_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    bool active_ = false;
    float elapsed_ = 0.0f;
    float emitBudget_ = 0.0f;
    uint64_t rng_ = 0;
    std::vector<Vertex> vertices_;
};

} // namespace engine
