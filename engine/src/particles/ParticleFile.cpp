// Particle files: Apple property lists (XML) holding one dictionary of emitter keys, read
// with pugixml into a ParticleDef. Unknown keys are ignored; missing or unreadable values
// keep their defaults.
// Depends on: FileUtils, pugixml.
#include "engine/ParticleFile.h"
#include "engine/FileUtils.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {

// Turns a particle file into a ParticleDef: readParticleFile() loads and parses the text,
// readDictionary() flattens the dictionary into a map of text, and the small readers turn its
// entries into fields. A reader that finds no usable entry leaves its field or returns a fallback,
// so the values already in `def` act as defaults. Only a missing file, bad XML, a missing
// dictionary or a particle count out of range makes the read fail. effectiveEmissionRate() gives
// the rate to emit at, worked out from count and lifespan when emissionRate is negative.
float ParticleDef::effectiveEmissionRate() const {
    if (emissionRate >= 0.0f)
        return emissionRate;
    // The rate that fills the system in one lifespan: 100 particles living 2 s give 50 a second. A
    // lifespan of 0 or less gives 0, which also avoids the division.
    return lifespan > 0.0f ? static_cast<float>(maxParticles) / lifespan : 0.0f;
}

namespace {

// The dictionary's values as text: numbers, strings and booleans ("true"/"false").
using Values = std::unordered_map<std::string, std::string>;

// Keys and values alternate as siblings, so a value is the node right after its key. Keys inside a
// nested dictionary are not visited, and a key that occurs twice keeps its last value.
Values readDictionary(const pugi::xml_node& dict) {
    Values out;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        if (!value)
            break;
        const std::string kind = value.name();
        // A boolean is an empty element whose name is the value, so its text would be empty.
        if (kind == "true" || kind == "false")
            out[key.text().as_string()] = kind;
        else
            out[key.text().as_string()] = value.text().as_string();
    }
    return out;
}

// A value beyond float range is unreadable: as a float it would be infinite.
std::optional<float> number(const Values& values, const char* key) {
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    const std::string& s = it->second;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Text with no number leaves `end` at its start. The negated comparison also turns NaN away,
    // which a plain "greater than" test would let through.
    if (end == s.c_str() || !(std::abs(v) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(v);
}

// The number under `key` truncated to a whole number, or `otherwise` when it is missing or
// beyond int range (a float's conversion of such a value would be undefined).
int wholeNumber(const Values& values, const char* key, int otherwise) {
    const auto it = values.find(key);
    if (it == values.end())
        return otherwise;
    const double v = std::strtod(it->second.c_str(), nullptr);
    // Written so that NaN fails too. Text with no number parses as 0, which passes, so `otherwise`
    // is not used for it.
    if (!(v > std::numeric_limits<int>::min() && v < std::numeric_limits<int>::max()))
        return otherwise;
    return static_cast<int>(v);
}

void read(const Values& values, const char* key, float& into) {
    if (auto v = number(values, key))
        into = *v;
}

void readColor(const Values& values, const std::string& prefix, const std::string& suffix, Color4F& into) {
    // For "startColor" and "Variance" this name is "startColorRedVariance". Each channel is looked
    // up alone, so a missing one keeps what `into` held.
    read(values, (prefix + "Red" + suffix).c_str(), into.r);
    read(values, (prefix + "Green" + suffix).c_str(), into.g);
    read(values, (prefix + "Blue" + suffix).c_str(), into.b);
    read(values, (prefix + "Alpha" + suffix).c_str(), into.a);
}

// Pairs other than 1/1 and 770/1 come out as Alpha, 0/1 included.
BlendMode blendFrom(int source, int destination) {
    // 1/771 (one, one minus source alpha) and 770/771 are the usual alpha blending; a
    // destination of 1 (one) adds light.
    return destination == 1 && (source == 1 || source == 770) ? BlendMode::Additive : BlendMode::Alpha;
}

} // namespace

bool readParticleFile(std::string_view fileName, ParticleDef& def, std::string& error) {
    const auto text = FileUtils::instance().readText(fileName);
    if (!text) {
        error = "file not found";
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size());
    if (!parsed) {
        error = std::string("not valid XML (") + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + ")";
        return false;
    }
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        error = "no <plist><dict> with the emitter's keys";
        return false;
    }
    const Values v = readDictionary(dict);

    const int maxParticles = wholeNumber(v, "maxParticles", 0);
    read(v, "duration", def.duration);
    read(v, "emissionRate", def.emissionRate);
    read(v, "particleLifespan", def.lifespan);
    read(v, "particleLifespanVariance", def.lifespanVariance);
    read(v, "speed", def.speed);
    read(v, "speedVariance", def.speedVariance);
    read(v, "angle", def.angle);
    read(v, "angleVariance", def.angleVariance);
    read(v, "gravityx", def.gravity.x);
    read(v, "gravityy", def.gravity.y);
    read(v, "radialAcceleration", def.radialAcceleration);
    // Both spellings are accepted; the second read wins when a file has both.
    read(v, "radialAccelVariance", def.radialAccelerationVariance);
    read(v, "radialAccelerationVariance", def.radialAccelerationVariance);
    read(v, "tangentialAcceleration", def.tangentialAcceleration);
    read(v, "tangentialAccelVariance", def.tangentialAccelerationVariance);
    read(v, "tangentialAccelerationVariance", def.tangentialAccelerationVariance);
    read(v, "sourcePositionVariancex", def.sourcePositionVariance.x);
    read(v, "sourcePositionVariancey", def.sourcePositionVariance.y);
    readColor(v, "startColor", "", def.startColor);
    readColor(v, "startColor", "Variance", def.startColorVariance);
    // Finish channels the file leaves out take the start colour's value, so this copy must sit
    // between the two reads.
    def.finishColor = def.startColor;
    readColor(v, "finishColor", "", def.finishColor);
    readColor(v, "finishColor", "Variance", def.finishColorVariance);
    read(v, "startParticleSize", def.startSize);
    read(v, "startParticleSizeVariance", def.startSizeVariance);
    read(v, "finishParticleSize", def.finishSize);
    read(v, "finishParticleSizeVariance", def.finishSizeVariance);
    read(v, "rotationStart", def.rotationStart);
    read(v, "rotationStartVariance", def.rotationStartVariance);
    read(v, "rotationEnd", def.rotationEnd);
    read(v, "rotationEndVariance", def.rotationEndVariance);

    switch (wholeNumber(v, "positionType", 0)) {
    case 1:
        def.positionType = ParticlePositionType::Relative;
        break;
    case 2:
        def.positionType = ParticlePositionType::Grouped;
        break;
    default:
        def.positionType = ParticlePositionType::Free;
        break;
    }

    def.blend = blendFrom(wholeNumber(v, "blendFuncSource", 1), wholeNumber(v, "blendFuncDestination", 771));

    if (auto it = v.find("textureFileName"); it != v.end())
        def.textureFileName = it->second;

    // Tested last, so on this failure `def` already holds the other values read, and only its
    // maxParticles is untouched.
    if (maxParticles <= 0 || maxParticles > kMaxParticles) {
        error = "maxParticles is missing or not from 1 to " + std::to_string(kMaxParticles);
        return false;
    }
    def.maxParticles = maxParticles;
    return true;
}

} // namespace engine
