// ParticleSystem: emission, the gravity-emitter motion of each particle, and drawing all
// particles of a system as one batch of rotated, tinted quads.
// Depends on: Node (timer), TextureCache, FileUtils, Log.
#include "engine/ParticleSystem.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace engine {

namespace {

// Runs a particle emitter as a node: a def, from a file or from code, sets how particles are born,
// and a keyed timer calls update(). update() turns elapsed time into a budget of births, lets
// emit() fill in new particles, moves the living ones, erases the dead and drops the timer once
// the system is finished. draw() turns what is left in particles_ into six vertices a particle and
// hands them over in one call. Positions are kept relative to a base point, which basePoint()
// chooses by position type for draw() and particleWorldPositions() alike.
constexpr const char* kTag = "particles";
constexpr const char* kTimerKey = "particle_system_update";

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

unsigned char toByte(float v) {
    return static_cast<unsigned char>(std::lround(clamp01(v) * 255.0f));
}

// The texture a particle file names: first through the search paths, then beside the file.
RefPtr<Texture> findTexture(std::string_view fileName, const std::string& textureName) {
    FileUtils& files = FileUtils::instance();
    if (files.isFileExist(textureName))
        return TextureCache::instance().addImage(textureName);
    const std::string self = files.fullPathForFilename(fileName);
    if (!self.empty()) {
        const std::filesystem::path beside = std::filesystem::path(self).parent_path() / textureName;
        // A name the file system refuses (too long, ...) is simply not there.
        std::error_code ec;
        if (std::filesystem::is_regular_file(beside, ec))
            return TextureCache::instance().addImage(beside.string());
    }
    logErrorOnce(kTag, std::string(fileName) + ": texture \"" + textureName +
                           "\" not found; its particles are drawn as flat squares");
    return nullptr;
}

} // namespace

// ---- creation

RefPtr<ParticleSystem> ParticleSystem::create(std::string_view fileName) {
    ParticleDef def;
    std::string error;
    if (!readParticleFile(fileName, def, error)) {
        logErrorOnce(kTag, std::string(fileName) + ": " + error + "; the system emits nothing");
        // A fresh def, because readParticleFile() may have filled part of `def` before it failed.
        // The caller gets a system here too, not null.
        ParticleDef empty;
        return make<ParticleSystem>(empty, std::string(fileName), nullptr);
    }
    RefPtr<Texture> texture;
    if (!def.textureFileName.empty())
        texture = findTexture(fileName, def.textureFileName);
    else
        logErrorOnce(kTag,
                     std::string(fileName) + ": no textureFileName; its particles are drawn as flat squares");
    return make<ParticleSystem>(def, std::string(fileName), texture);
}

RefPtr<ParticleSystem> ParticleSystem::createWithDef(const ParticleDef& def, std::string name) {
    RefPtr<Texture> texture;
    if (!def.textureFileName.empty())
        texture = TextureCache::instance().addImage(def.textureFileName);
    return make<ParticleSystem>(def, std::move(name), texture);
}

ParticleSystem::ParticleSystem(const ParticleDef& def, std::string fileName, RefPtr<Texture> texture)
    : def_(def), fileName_(std::move(fileName)), texture_(std::move(texture)) {
    setSeed(kDefaultSeed);
    // Defs made in code skip the file reader's range check. Clamping comes before reserve(), where
    // a negative count would turn into a huge size.
    def_.maxParticles = std::clamp(def_.maxParticles, 0, kMaxParticles);
    particles_.reserve(static_cast<size_t>(def_.maxParticles));
    active_ = def_.maxParticles > 0;
    ensureScheduled();
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::ensureScheduled() {
    // The constructor, onEnter() and resetSystem() all come here, so the check keeps a second
    // timer from being added.
    if (!isScheduled(kTimerKey))
        schedule([this](float dt) { update(dt); }, kTimerKey, 0.0f);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A clean-up (removal) drops the timer; a system that comes back still has work to do.
    if (!isFinished())
        ensureScheduled();
}

// ---- control

void ParticleSystem::stopSystem() {
    active_ = false;
    emitBudget_ = 0.0f;
}

// The random state is not reset, so a second run goes on with new numbers unless setSeed() is
// called too.
void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = def_.maxParticles > 0;
    elapsed_ = 0.0f;
    emitBudget_ = 0.0f;
    ensureScheduled();
}

void ParticleSystem::setSeed(uint32_t seed) {
    rng_ = seed;
}

// splitmix64: small, fast, and the same on every platform and standard library.
float ParticleSystem::randomMinus1To1() {
    uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the largest unit is just below 1 and the result
    // stays in [-1, 1). The middle value, 2^23, gives a unit of 0.5 and so a result of 0.
    const float unit = static_cast<float>(z >> 40) / static_cast<float>(1u << 24); // [0, 1)
    return unit * 2.0f - 1.0f;
}

// ---- simulation

void ParticleSystem::emit(Vec2 worldOrigin) {
    Particle p{};
    p.timeToLive = def_.lifespan + def_.lifespanVariance * randomMinus1To1();
    // Nothing is born, though update() still charges its budget for the try. The divisions by the
    // life further down rely on it being above 0.
    if (p.timeToLive <= 0.0f)
        return;
    p.pos = {def_.sourcePositionVariance.x * randomMinus1To1(),
             def_.sourcePositionVariance.y * randomMinus1To1()};
    p.origin = worldOrigin;

    const float angle =
        (def_.angle + def_.angleVariance * randomMinus1To1()) * std::numbers::pi_v<float> / 180.0f;
    const float speed = def_.speed + def_.speedVariance * randomMinus1To1();
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.radialAccel = def_.radialAcceleration + def_.radialAccelerationVariance * randomMinus1To1();
    p.tangentialAccel = def_.tangentialAcceleration + def_.tangentialAccelerationVariance * randomMinus1To1();

    // Each channel draws its own number, in a fixed order; adding or moving a draw changes what
    // the same seed gives from there on.
    auto vary = [this](const Color4F& c, const Color4F& v) {
        const float r = clamp01(c.r + v.r * randomMinus1To1());
        const float g = clamp01(c.g + v.g * randomMinus1To1());
        const float b = clamp01(c.b + v.b * randomMinus1To1());
        const float a = clamp01(c.a + v.a * randomMinus1To1());
        return Color4F{r, g, b, a};
    };
    const Color4F start = vary(def_.startColor, def_.startColorVariance);
    const Color4F end = vary(def_.finishColor, def_.finishColorVariance);
    const float life = p.timeToLive;
    p.color = start;
    // Change per second, so that the end colour is reached as the life runs out: alpha from 1 to 0
    // over 2 s is -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.0f, def_.startSize + def_.startSizeVariance * randomMinus1To1());
    // A finish size of exactly -1 means the particle keeps its starting size; no random number is
    // drawn then.
    const float endSize = def_.finishSize == -1.0f
                              ? p.size
                              : std::max(0.0f, def_.finishSize + def_.finishSizeVariance * randomMinus1To1());
    p.deltaSize = (endSize - p.size) / life;

    p.rotation = def_.rotationStart + def_.rotationStartVariance * randomMinus1To1();
    const float endRotation = def_.rotationEnd + def_.rotationEndVariance * randomMinus1To1();
    p.deltaRotation = (endRotation - p.rotation) / life;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0.0f)
        dt = 0.0f;
    if (active_) {
        const float rate = def_.effectiveEmissionRate();
        const size_t room = static_cast<size_t>(def_.maxParticles);
        if (rate > 0.0f && particles_.size() < room) {
            // Never more than the system holds: a huge rate would make a budget so large that
            // taking 1 from it changes nothing, and with particles that die at birth the loop
            // below would never end.
            emitBudget_ = std::min(emitBudget_ + dt * rate, static_cast<float>(room));
            const Vec2 origin = convertToWorldSpace({0, 0});
            // The small allowance keeps float rounding from costing a particle (80/s × 0.25 s is 20).
            while (emitBudget_ >= 1.0f - 1e-4f && particles_.size() < room) {
                emit(origin);
                // Charged even when emit() makes nothing, so the loop ends. A budget of 0.99995
                // becomes -0.00005, a debt carried into the next step.
                emitBudget_ -= 1.0f;
            }
        }
        // A full system does not save up particles for later.
        if (particles_.size() >= room)
            emitBudget_ = std::min(emitBudget_, 1.0f);
        elapsed_ += dt;
        // Checked after emission, so the step that reaches the duration still emits its share. A
        // negative duration sets no end.
        if (def_.duration >= 0.0f && elapsed_ >= def_.duration)
            stopSystem();
    }

    // Particles born above move in this same step, by the full dt.
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f)
            continue;
        const float len = p.pos.length();
        // A particle exactly on its base point has no outward direction, so only gravity
        // accelerates it.
        const Vec2 radial = len > 0.0f ? p.pos / len : Vec2{};
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + def_.gravity;
        // Velocity first, then position from the new velocity: from rest, an acceleration of 10
        // over 0.5 s gives a velocity of 5 and a move of 2.5.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    // Keeps the order of birth, so newer particles come after older ones in the batch draw()
    // builds.
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0.0f; });

    if (isFinished())
        unschedule(kTimerKey);
}

// ---- drawing

Vec2 ParticleSystem::basePoint(const Particle& p, const AffineTransform& world) const {
    // Free particles keep the base they were born at and stay behind when the node moves; the
    // other types follow the node.
    return def_.positionType == ParticlePositionType::Free ? p.origin : world.apply({0, 0});
}

std::vector<Vec2> ParticleSystem::particleWorldPositions() const {
    const AffineTransform world = nodeToWorldTransform();
    AffineTransform linear = world;
    // The base point already holds the place, so only the node's rotation and scale may apply to
    // the offset. With a Relative system on an unturned, unscaled node at (100, 50), an offset of
    // (5, 0) gives (105, 50).
    linear.tx = linear.ty = 0;
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_)
        out.push_back(basePoint(p, world) + linear.apply(p.pos));
    return out;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (particles_.empty())
        return;
    AffineTransform linear = world;
    linear.tx = linear.ty = 0;
    vertices_.clear();
    vertices_.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        const float half = p.size * 0.5f;
        const AffineTransform spin = AffineTransform::rotation(p.rotation);
        const Vec2 base = basePoint(p, world);
        // The square turns about its own centre, is moved by its offset, and only then takes the
        // node's rotation and scale.
        auto corner = [&](float x, float y) { return base + linear.apply(p.pos + spin.apply({x, y})); };
        const Vec2 bl = corner(-half, -half), br = corner(half, -half);
        const Vec2 tl = corner(-half, half), tr = corner(half, half);
        const Color4B c{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * opacity)};
        // Texture rows run top to bottom: v = 0 is the picture's top edge.
        vertices_.push_back({bl, c, {0, 1}});
        vertices_.push_back({br, c, {1, 1}});
        vertices_.push_back({tr, c, {1, 0}});
        vertices_.push_back({bl, c, {0, 1}});
        vertices_.push_back({tr, c, {1, 0}});
        vertices_.push_back({tl, c, {0, 0}});
    }
    renderer.drawTriangles(texture_.get(), vertices_.data(), vertices_.size(), def_.blend);
}

} // namespace engine
