// The headless session: the demo host booted in-process, driven line by line, and its frame
// written as a picture the right way up.
#include "DemoHost.h"
#include "HeadlessDriver.h"
#include "NodeDump.h"

#include "engine/Image.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tovi;

namespace {

// Takes y from the bottom, while the picture's rows run from the top: at height 680, yUp 150 is
// row 529. yUp must lie between 0 and height - 1. A pixel is four bytes, of which the fourth is
// left out.
engine::Color3B pixel(const engine::Image& image, int x, int yUp) {
    const int row = image.height - 1 - yUp;
    const unsigned char* p = &image.pixels[(static_cast<size_t>(row) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST(DriverSession, BootsTheHostAndRunsLinesAgainstIt) {
    std::ostringstream out, err;
    DriverOptions options;
    options.headless = true;
    options.width = 800;
    options.height = 600;
    options.dataDir = std::filesystem::path(::testing::TempDir()) / "driver_session";
    HeadlessSession session(options, std::make_unique<DemoHost>(), out, err);
    EXPECT_EQ(session.runner().stateLine()["time"], 0.0);

    session.runner().runLine("tap @ui:button");
    session.runner().runLine("drag @ui:square 300,200 4 0");
    // Only the button's tap counts; the drag, though it also presses and releases, leaves the
    // number at 1.
    EXPECT_EQ(session.runner().stateLine()["taps"], 1);
    EXPECT_EQ(dumpNode(*session.host().resolveRoot("ui")->getChildByName("square"))["x"], 300);
    EXPECT_THROW(session.runner().runLine("tap @ui:nothing"), ScriptError);
}

TEST(DriverSession, ScreenshotsShowTheFrameTheRightWayUp) {
    std::ostringstream out, err;
    DriverOptions options;
    options.headless = true;
    HeadlessSession session(options, std::make_unique<DemoHost>(), out, err);
    ASSERT_NE(session.renderer(), nullptr);
    const auto file = std::filesystem::path(::testing::TempDir()) / "driver_session_shot.png";
    // A picture left by an earlier run would otherwise pass for this one's.
    std::filesystem::remove(file);
    ASSERT_EQ(session.runner().run("wait 0.02\nscreenshot " + file.string() + "\n"), ScriptStatus::Ok)
        << err.str();

    const engine::Image shot = engine::Image::fromFile(file);
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 680);
    // The red square sits at (150, 150) from the bottom-left; the backdrop is blue.
    EXPECT_EQ(pixel(shot, 150, 150), (engine::Color3B{220, 70, 60}));
    // The mirrored spot, row 149 from the top: in a picture written upside down the red square
    // would show here.
    EXPECT_EQ(pixel(shot, 150, 680 - 150), (engine::Color3B{40, 90, 140}));
}

} // namespace
