// DrawStream: writing, reading and replaying recorded frames.
#include "DrawStream.h"

#include "engine/SdlRenderer.h"
#include "engine/Texture.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace frames {

namespace fs = std::filesystem;

namespace {

// Feeds the bytes in one at a time, so their order counts, and returns h unchanged when n is 0.
// Stored frame hashes and picture file names both come from here, so changing a constant would
// make recorded frames stop matching.
uint64_t fnv1a(const unsigned char* bytes, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// The size is part of the name because the hash covers only the bytes: a 2x3 and a 3x2 picture
// with equal bytes still get two files.
std::string pictureFile(const engine::Image& picture) {
    char name[64];
    std::snprintf(name, sizeof name, "p%016" PRIx64 "-%dx%d.png",
                  fnv1a(picture.pixels.data(), picture.pixels.size()), picture.width, picture.height);
    return name;
}

// %a writes the binary value without rounding, so 0.1f becomes 0x1.99999ap-4 and reads back as the
// same float. A rounded decimal could shift a vertex and change the replayed frame's hash.
std::string exact(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(f));
    return text;
}

// Goes through a word and strtof because stream extraction into a float cannot be relied on for
// hexadecimal notation. At the end of input the word is empty and the result 0; readStream notices
// through the failed stream.
float readExact(std::istream& in) {
    std::string word;
    in >> word;
    return std::strtof(word.c_str(), nullptr);
}

} // namespace

uint64_t hashFrame(const engine::Image& frame) {
    return fnv1a(frame.pixels.data(), frame.pixels.size());
}

bool writeStream(const DrawStream& stream, const fs::path& dir, const std::string& name) {
    std::ofstream out(dir / (name + ".draws"));
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, stream.frameHash);
    out << "frame " << stream.width << " " << stream.height << " " << hash << "\n";
    for (const auto& picture : stream.pictures) {
        const std::string file = pictureFile(picture);
        // A file already there under this name is taken to hold the same picture and is not
        // written again, which lets streams in one folder share it.
        if (!fs::exists(dir / file) && !picture.savePng(dir / file))
            return false;
        out << "picture " << file << "\n";
    }
    for (const auto& call : stream.calls) {
        out << "draw " << call.picture << " " << (call.blend == engine::BlendMode::Additive ? "add" : "alpha")
            << " " << call.vertices.size() << "\n";
        for (const auto& v : call.vertices)
            out << exact(v.position.x) << " " << exact(v.position.y) << " " << int(v.color.r) << " "
                << int(v.color.g) << " " << int(v.color.b) << " " << int(v.color.a) << " " << exact(v.uv.x)
                << " " << exact(v.uv.y) << "\n";
    }
    return static_cast<bool>(out);
}

std::optional<DrawStream> readStream(const fs::path& file, std::string& error) {
    std::ifstream in(file);
    std::string word, hash;
    DrawStream stream;
    if (!(in >> word >> stream.width >> stream.height >> hash) || word != "frame") {
        error = file.string() + ": no frame line";
        return std::nullopt;
    }
    stream.frameHash = std::strtoull(hash.c_str(), nullptr, 16);
    while (in >> word) {
        if (word == "picture") {
            in >> word;
            // Picture names are relative to the stream's own folder. The order of the picture
            // lines gives the indices that draw calls use.
            engine::Image picture = engine::Image::fromFile(file.parent_path() / word);
            if (picture.empty()) {
                error = file.string() + ": picture " + word + " cannot be read";
                return std::nullopt;
            }
            stream.pictures.push_back(std::move(picture));
            continue;
        }
        DrawCall call;
        std::string blend;
        size_t count = 0;
        // The vertex count is capped at 1048576 before the resize below, so a damaged number
        // cannot ask for a huge allocation. A call may only use pictures listed above it. The size
        // is cast to int so that -1, flat colour, compares as negative; as an unsigned value it
        // would be refused.
        if (word != "draw" || !(in >> call.picture >> blend >> count) || count > (1u << 20) ||
            call.picture >= static_cast<int>(stream.pictures.size())) {
            error = file.string() + ": malformed draw call";
            return std::nullopt;
        }
        call.blend = blend == "add" ? engine::BlendMode::Additive : engine::BlendMode::Alpha;
        call.vertices.resize(count);
        for (auto& v : call.vertices) {
            v.position.x = readExact(in);
            v.position.y = readExact(in);
            int c[4];
            in >> c[0] >> c[1] >> c[2] >> c[3];
            v.color = {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]),
                       static_cast<unsigned char>(c[2]), static_cast<unsigned char>(c[3])};
            v.uv.x = readExact(in);
            v.uv.y = readExact(in);
        }
        // A failed read leaves the stream failed, so one check after the loop covers every vertex
        // of the call.
        if (!in) {
            error = file.string() + ": a draw call ends early";
            return std::nullopt;
        }
        stream.calls.push_back(std::move(call));
    }
    return stream;
}

Replay::Replay(const DrawStream& stream)
    : Replay(stream, engine::SdlRenderer::createHeadless(stream.width, stream.height)) {}

// Keeps a reference to the stream, not a copy, so the stream must outlive the Replay. Textures are
// made in the order of the pictures, so a call's picture index also serves for textures_.
Replay::Replay(const DrawStream& stream, std::unique_ptr<engine::Renderer> renderer)
    : stream_(stream), renderer_(std::move(renderer)) {
    for (const auto& picture : stream.pictures)
        textures_.push_back(engine::Texture::fromImage(picture));
}

// Defined here, where Texture is a complete type; the header only declares it.
Replay::~Replay() = default;

void Replay::draw() {
    if (!renderer_)
        return;
    // Each draw is filled in full, also when it is the same frame as the one before.
    renderer_->redrawNextFrame();
    renderer_->beginFrame();
    // Calls are replayed in recorded order, since later ones blend over what earlier ones left.
    for (const auto& call : stream_.calls)
        renderer_->drawTriangles(call.picture < 0 ? nullptr
                                                  : textures_[static_cast<size_t>(call.picture)].get(),
                                 call.vertices.data(), call.vertices.size(), call.blend);
    renderer_->endFrame();
}

// Without a renderer this gives an empty image, so callers can detect the failure by comparing its
// width with the stream's.
engine::Image Replay::frame() const {
    return renderer_ ? renderer_->readPixels() : engine::Image{};
}

engine::Image replay(const DrawStream& stream) {
    Replay r(stream);
    r.draw();
    return r.frame();
}

} // namespace frames
