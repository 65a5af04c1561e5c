// Labels: text kept and described, content size following the drawn text, the text drawn in
// the node's colour, and a missing font reported once.
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"

#include "TestLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks what a label stores, how large its box is, which pixels reach the screen and what it logs
// when it cannot draw as asked. A label turns its text into a texture whose size becomes the
// node's content size, so changing text or font size is followed by reading that size. Drawing
// tests render through a headless SdlRenderer and read the frame back. The fixture catches log
// output for the whole test, so error counts add up until the capture is cleared.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { Director::reset(); }
    void TearDown() override { Director::reset(); }
    std::vector<std::string> errors() const { return captured.messages(LogLevel::Error); }
    LogCapture captured;
};

} // namespace

TEST_F(LabelTest, ALabelKeepsItsTextAndToolsReadIt) {
    auto label = Label::create("12", 24);
    EXPECT_EQ(label->getString(), "12");
    label->setString("01:00");
    EXPECT_EQ(label->getString(), "01:00");
    EXPECT_EQ(label->describeText(), "01:00");
    EXPECT_FALSE(label->isFontMissing());
    EXPECT_TRUE(errors().empty());
}

TEST_F(LabelTest, TheContentSizeFollowsTheDrawnText) {
    auto label = Label::create("0", 30);
    // Held by value, as the label's own size changes with each new text below.
    const Size one = label->getContentSize();
    // The later checks are ratios of this size, so a zero here would make them meaningless; hence
    // the assertion.
    ASSERT_GT(one.width, 5);
    ASSERT_GT(one.height, 20);
    label->setString("000");
    // Three equal digits should be three times as wide; the 2 pixels allow for rounding and for
    // the margins around glyphs.
    EXPECT_NEAR(label->getContentSize().width, 3 * one.width, 2);
    EXPECT_EQ(label->getContentSize().height, one.height);
    label->setString("0\n0");
    EXPECT_NEAR(label->getContentSize().width, one.width, 2);
    // Two lines need not be exactly twice as high as one, so the bound is set a little below 2.
    EXPECT_GT(label->getContentSize().height, 1.8f * one.height);
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0);
    label->setString("0");
    // Going from 30 to 60 should about double the height, again with slack. The texture must have
    // been remade as well, or its size would not match the box.
    label->setFontSize(60);
    EXPECT_GT(label->getContentSize().height, 1.8f * one.height);
    EXPECT_EQ(label->getTexture()->size(), label->getContentSize());
}

TEST_F(LabelTest, TheTextIsDrawnInTheNodesColourOverItsBox) {
    auto renderer = SdlRenderer::createHeadless(200, 100);
    Director::instance().setRenderer(renderer.get());
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto label = Label::create("Tovi 42", 28);
    label->setColor({255, 0, 0});
    const Size size = label->getContentSize();
    label->setPosition(50 + size.width / 2, 30 + size.height / 2); // lower-left corner at (50, 30)
    scene->addChild(label);
    Director::instance().step(1.0 / 60.0);

    // The expected frame: the glyph coverage of the label's picture, in red, over black.
    const Image& glyphs = label->getTexture()->image();
    Image want(200, 100, 0, 0, 0, 255);
    // Node positions count upwards from the bottom while pixel rows count down from the top. A
    // picture 34 rows high, for instance, would start at row 100 - 30 - 34 = 36.
    const int top = 100 - 30 - glyphs.height; // pixel row of the picture's top row
    int covered = 0;
    for (int y = 0; y < glyphs.height; ++y)
        for (int x = 0; x < glyphs.width; ++x) {
            const unsigned char a = glyphs.pixels[size_t((y * glyphs.width + x) * 4 + 3)];
            // Over black, pure red with alpha a comes out as 255 × a / 255 = a, so the coverage
            // goes straight into the red byte. Green and blue stay 0.
            want.pixels[size_t(((top + y) * 200 + 50 + x) * 4)] = a;
            covered += a > 128;
        }
    // Guards against an empty picture, for which the expected frame would be plain black and the
    // comparison would prove nothing.
    ASSERT_GT(covered, 50);
    const Image frame = renderer->readPixels();
    int wrong = 0;
    // Compares the bytes of the whole frame, so a stray mark outside the label's box counts as
    // well. A difference of up to 2 is left for rounding in the blend.
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        wrong += std::abs(int(frame.pixels[i]) - int(want.pixels[i])) > 2;
    EXPECT_EQ(wrong, 0);
}

TEST_F(LabelTest, AMissingFontGivesOneErrorLineAndTheLabelDrawsNothingButKeepsItsText) {
    auto renderer = SdlRenderer::createHeadless(100, 50);
    Director::instance().setRenderer(renderer.get());
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto label = Label::create("hi", "/nonexistent/tovi-font.ttf", 20);
    // The fault is reported as soon as the label is made, before it joins a scene or is drawn.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("/nonexistent/tovi-font.ttf"), std::string::npos) << errors()[0];
    EXPECT_TRUE(label->isFontMissing());
    label->setString("ho");
    EXPECT_EQ(label->getString(), "ho");
    // Changing the text does not report the missing font a second time.
    EXPECT_EQ(errors().size(), 1u);
    label->setPosition(50, 25);
    scene->addChild(label);
    Director::instance().step(1.0 / 60.0);
    // The label is placed mid-frame, where text would be seen, so a fully black frame means that
    // nothing was drawn.
    EXPECT_EQ(renderer->readPixels().pixels, Image(100, 50, 0, 0, 0, 255).pixels);
}

TEST_F(LabelTest, WhatALabelDrawsIsBoundedWithOneErrorLine) {
    struct Case {
        const char* what;
        std::string text;
        float fontSize;
        const char* inLine;
    };
    // The third case stays within the first two limits, with 4000 characters against 4096 and a
    // size of exactly 512, so it is the picture's area that stops it.
    const Case cases[] = {
        {"a text of 100,000 characters", std::string(100000, 'W'), 24, "drawn cut to 4096"},
        {"a font size beyond any screen", "W", 1e9f, "is drawn at 512"},
        {"a picture beyond the bound", std::string(4000, 'W'), 512, "it is not drawn"},
    };
    for (const Case& c : cases) {
        // Removes the previous case's errors, which would otherwise satisfy the check for a logged
        // line.
        captured.clear();
        auto label = Label::create(c.text, c.fontSize);
        const Size size = label->getContentSize();
        // Multiplied as double, so the area is not rounded to float precision before it is
        // compared with the limit.
        EXPECT_LE(static_cast<double>(size.width) * size.height, static_cast<double>(Label::kMaxPixels))
            << c.what;
        EXPECT_EQ(label->getString(), c.text) << c.what << ": the label keeps its text";
        ASSERT_FALSE(errors().empty()) << c.what;
        EXPECT_NE(errors().back().find(c.inLine), std::string::npos) << c.what << ": " << errors().back();
    }
    // A label redrawn with the same fault does not say it again.
    captured.clear();
    // 5000 characters exceed the 4096 that are drawn, so the label meets the same limit when made
    // and after each size change, yet one line is expected.
    auto label = Label::create(std::string(5000, 'W'), 24);
    label->setFontSize(30);
    label->setFontSize(24);
    EXPECT_EQ(errors().size(), 1u);
}
