// GameHost: the one seam between the driver (window loop, headless script runner) and whatever
// game runs inside it. The driver owns the clock, the renderer, the audio backend and the input;
// the host owns the scene, its settings store and the Java stand-in, and reports its state.
// The demo scene (DemoHost) implements it until the game provides its own; makeGameHost() is
// defined in exactly one file so that the game replaces it by linking its own definition.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Node;
}

namespace tovi {

// What draws the frames: the software renderer (the reference, bit for bit) or OpenGL ES.
enum class RendererKind { Software, Gles };

// Everything the command line says. The driver applies the engine-wide parts itself (window
// size, asset root, writable data directory); the host reads the parts that concern the game.
struct DriverOptions {
    bool headless = false;
    std::optional<std::filesystem::path> script;
    int width = 1024;
    int height = 680;
    std::filesystem::path assetsDir;
    // Empty: the per-user data directory (FileUtils' default).
    std::filesystem::path dataDir;
    // The data directory is emptied before the game starts (the autoplay's own folder).
    bool freshData = false;
    // `--store KEY=VALUE` in the order given; the host writes them into its settings store
    // before the game reads it. Booleans are "true"/"false", everything else an integer.
    std::vector<std::pair<std::string, std::string>> storeSeeds;
    // Where the Java stand-in places screenshots (its answer to "getSDPictures").
    std::filesystem::path picturesDir;
    // Java methods the stand-in behaves as if it did not have.
    std::vector<std::string> javaMissing;
    // "getSDPictures" answers an empty path.
    bool javaEmptyPath = false;
    // Headless too, the stand-in shows what it shows in the window (its notices and its reward
    // video, which take touches while they show); the video's reports come from the script.
    bool javaShows = false;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> autoplayDir;
    // `--from-line N`: the script (or the autoplay) starts at line N; `restart` goes on so.
    std::optional<int> fromLine;
    // `--record FILE`: the session's input is written there as a script.
    std::optional<std::filesystem::path> record;
    // `--monkey N --seed S`: N random events from a generator seeded with S.
    std::optional<long> monkeyEvents;
    uint64_t monkeySeed = 1;
    // `--renderer software|gles`; unset, a window draws with GL ES and a headless run with the
    // software renderer.
    std::optional<RendererKind> renderer;
};

class GameHost {
public:
    virtual ~GameHost() = default;

    // Called once, before launch(), after the driver has set up the engine (window size,
    // asset root, writable path, renderer, audio backend).
    virtual void configure(const DriverOptions& options) = 0;
    // Builds the scene and asks for the first screen. No frame has run when it returns.
    virtual void launch() = 0;

    // The node a script root names ("bg", "main", "button", "dialog", "effect", "minigame",
    // "view", "ui", ...), or null when the host has no such root (or it is absent right now).
    // The driver itself handles "scene" and the ClassName / %ClassName roots.
    virtual engine::Node* resolveRoot(std::string_view root) = 0;
    // The UI node of a view (the node its layout file built); the view itself when it has none.
    virtual engine::Node* uiNodeOf(engine::Node* view) { return view; }

    // The state line without "time" (the driver puts it first). A JSON object, its fields in
    // the order they are printed.
    virtual nlohmann::ordered_json state() = 0;
    // The state line was printed: the host starts its since-last-state lists afresh.
    virtual void onStateReported() {}

    // The Java side calls that native callback (onRewardVideoSuccess, onRewardVideoClose).
    // False when the host knows no such callback.
    virtual bool javaCallback(std::string_view name) = 0;

    // The app leaves for the background / comes back. The driver stops and restarts the frame
    // loop around these calls (stopped before enterBackground, started after enterForeground).
    virtual void enterBackground() {}
    virtual void enterForeground() {}

    // Goes back to the game's hub screen the way its own buttons do (the monkey walks there now
    // and then, so that it reaches every screen).
    virtual void walkHome() {}
    // The player chose to quit (the window closes after the frame that asked).
    virtual bool quitRequested() const { return false; }

    // The script that `--autoplay` plays (the script language); empty when the host has none.
    virtual std::string autoplayScript() const { return {}; }

    // The stored values the game started from, as `--store KEY=VALUE` would write them (what a
    // recording needs to start the same game again). Called after launch().
    virtual std::vector<std::pair<std::string, std::string>> storedValues() { return {}; }

    // Reports that the Java side makes by itself (in the window the stand-in plays reward
    // videos) are handed to `deliver` with the callback's name, which passes them on to
    // javaCallback() between frames; without it the host calls javaCallback() itself.
    virtual void setJavaReports(std::function<void(std::string name)> deliver) { (void)deliver; }
};

// The host the program runs. Defined once (DemoHostFactory.cpp until the game brings its own).
std::unique_ptr<GameHost> makeGameHost();
// Joins the parts of the game that the host runs (the game's wireGame(); the demo has none).
// The program calls it first, before anything else of the game runs. Defined beside makeGameHost().
void wireHostedGame();

} // namespace tovi
