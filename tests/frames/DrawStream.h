// DrawStream: the draw calls of one frame, as a renderer received them, kept in a folder:
// a text file of the calls (vertices written exactly, as hexadecimal floats) beside the
// pictures they used (PNG files named by their content, so screens share them). Replaying a
// stream through a renderer draws the same frame again, whatever became of the game since
// it was recorded; the stream keeps the hash of the frame it drew then.
#pragma once

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture;
} // namespace engine

namespace frames {

struct DrawCall {
    int picture = -1; // index into DrawStream::pictures; -1: flat colour
    engine::BlendMode blend = engine::BlendMode::Alpha;
    std::vector<engine::Vertex> vertices;
};

struct DrawStream {
    int width = 0;
    int height = 0;
    uint64_t frameHash = 0;
    std::vector<engine::Image> pictures;
    std::vector<DrawCall> calls;
};

// FNV-1a over the frame's RGBA bytes.
uint64_t hashFrame(const engine::Image& frame);

// Writes `stream` as `name`.draws in `dir`, with its pictures beside it. False on failure.
bool writeStream(const DrawStream& stream, const std::filesystem::path& dir, const std::string& name);
// Reads a stream written by writeStream; nothing when the file or a picture is missing or
// malformed (the reason goes to `error`).
std::optional<DrawStream> readStream(const std::filesystem::path& file, std::string& error);

// Draws a stream into a headless frame of its size, as often as asked: the software
// renderer's, or that of the renderer given (made for the stream's size).
class Replay {
public:
    explicit Replay(const DrawStream& stream);
    Replay(const DrawStream& stream, std::unique_ptr<engine::Renderer> renderer);
    ~Replay();
    // False when the frame could not be made.
    bool ready() const { return renderer_ != nullptr; }
    void draw();
    engine::Image frame() const;

private:
    const DrawStream& stream_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::vector<engine::RefPtr<engine::Texture>> textures_;
};

// Draws the stream once into a fresh software frame and reads it back.
engine::Image replay(const DrawStream& stream);

} // namespace frames
