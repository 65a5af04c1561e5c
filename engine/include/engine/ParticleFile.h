// ParticleFile: what a particle file describes (ParticleDef) and its reader. A particle file is
// an Apple property list in XML holding one dictionary of "gravity" emitter keys.
// Depends on: Math, Renderer (blend modes); pugixml in the reader.
#pragma once

#include "engine/Math.h"
#include "engine/Renderer.h"

#include <string>
#include <string_view>

namespace engine {

// Where living particles are: Free particles stay in the world where they were emitted when
// the emitter moves; Relative and Grouped particles move with the emitter.
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

// What a particle file describes; every field has the default a file without that key gets.
// Angles of emission are in degrees, counter-clockwise from +x (90 is straight up); particle
// rotations are in degrees, clockwise, like node rotations. Colours are 0..1.
struct ParticleDef {
    int maxParticles = 0;
    float duration = -1.0f;     // seconds of emission; -1 emits for ever
    float emissionRate = -1.0f; // particles a second; below 0: maxParticles / lifespan
    float lifespan = 1.0f, lifespanVariance = 0.0f;
    float speed = 0.0f, speedVariance = 0.0f;
    float angle = 0.0f, angleVariance = 0.0f;
    Vec2 gravity;
    float radialAcceleration = 0.0f, radialAccelerationVariance = 0.0f;
    float tangentialAcceleration = 0.0f, tangentialAccelerationVariance = 0.0f;
    Vec2 sourcePositionVariance;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 1}, finishColorVariance{0, 0, 0, 0};
    float startSize = 32.0f, startSizeVariance = 0.0f;
    float finishSize = -1.0f, finishSizeVariance = 0.0f; // -1: the particle keeps its start size
    float rotationStart = 0.0f, rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f, rotationEndVariance = 0.0f;
    ParticlePositionType positionType = ParticlePositionType::Free;
    BlendMode blend = BlendMode::Alpha;
    std::string textureFileName;

    // The rate actually used: emissionRate, or maxParticles / lifespan when it is not given.
    float effectiveEmissionRate() const;
};

// The most particles one system keeps: their memory is reserved when the system is made.
inline constexpr int kMaxParticles = 10000;

// Reads a particle file found through the search paths. On failure it returns false and sets
// `error` to what is wrong (the caller names the file); `def` then holds what was read.
// Keys that are missing or unreadable keep their defaults; finish colours that are missing
// take the start colour's.
bool readParticleFile(std::string_view fileName, ParticleDef& def, std::string& error);

} // namespace engine
