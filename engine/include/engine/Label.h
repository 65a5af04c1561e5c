// Label: a line (or lines, split at '\n') of text drawn with a TrueType font (DejaVu Sans Bold
// unless told otherwise). The content size is that of the drawn text; the node's colour is
// the text colour; anchor (0.5, 0.5). A font that cannot be opened gives one error line; the
// label then draws nothing but keeps its text. What a label draws is bounded: a text longer
// than kMaxTextBytes is drawn cut, a font size is brought into 1..kMaxFontSize, and a picture
// beyond kMaxPixels is not made (one error line each time a label meets a bound).
// Depends on: Node, Texture.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <string>

namespace engine {

class Label : public Node {
public:
    // The bounds above: the bytes of text drawn, the largest font size, the pixels of a picture.
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr float kMaxFontSize = 512.0f;
    static constexpr long kMaxPixels = 4096L * 4096L;

    // A label of `text` in that font (the default one when none is named) at `fontSize` points,
    // drawn at once; create() gives it held.
    Label(std::string text, std::string fontPath, float fontSize);
    static RefPtr<Label> create(std::string text, float fontSize);
    static RefPtr<Label> create(std::string text, std::string fontPath, float fontSize);
    std::string className() const override { return "Label"; }

    // The font new labels use when none is named.
    static const std::string& defaultFontPath();
    static void setDefaultFontPath(std::string path);

    const std::string& getString() const { return text_; }
    // Draws the new text (the same text again costs nothing); the content size follows.
    void setString(std::string text);
    float getFontSize() const { return fontSize_; }
    // Draws the text at the new size (brought into 1..kMaxFontSize); the content size follows.
    void setFontSize(float size);
    const std::string& getFontPath() const { return fontPath_; }
    // The node's colour, which tints the text.
    void setTextColor(const Color3B& c) { setColor(c); }
    // True when the font could not be opened (the label draws nothing).
    bool isFontMissing() const { return fontMissing_; }
    // The picture of the text (white glyphs, tinted when drawn); null for empty text.
    Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
    std::string describeText() const override { return text_; }

private:
    void rebuild();

    std::string text_;
    std::string fontPath_;
    float fontSize_;
    RefPtr<Texture> texture_;
    bool fontMissing_ = false;
};

} // namespace engine
