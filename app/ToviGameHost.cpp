// ToviGameHost: the game behind the driver.
#include "ToviGameHost.h"

#include "game/GameTeardown.h"
#include "game/GameWiring.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/WallClock.h"
#include "rewards/CollectionManager.h"
#include "rewards/ToviPrintScreenManager.h"
#include "rewards/TrophyManager.h"
#include "shell/MapManager.h"
#include "shell/ToviBaseView.h"
#include "shell/ToviBgLayer.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMain.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviLocalManager.h"
#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

#include <engine/AudioEngine.h>
#include <engine/Director.h>
#include <engine/RecordingBackend.h>
#include <engine/SettingsStore.h>

using engine::Node;
using nlohmann::ordered_json;

namespace tovi {

ToviGameHost::ToviGameHost() = default;

ToviGameHost::~ToviGameHost() {
    // The game goes first, while the bridge and the clock source it was running with are still in
    // place. app_ itself is released after this body, with the other members.
    tearDownGame();
    // What configure() put in place goes too: the stand-in calls back into this host.
    if (java_)
        setJavaBridge(std::make_unique<DesktopJavaBridge>());
    WallClock::setSource({});
}

void ToviGameHost::configure(const DriverOptions& options) {
    auto java = std::make_unique<DesktopJavaBridge>();
    if (!options.picturesDir.empty())
        java->setPicturesDir(options.picturesDir);
    for (const std::string& method : options.javaMissing)
        java->setMissing(method);
    java->setEmptyPath(options.javaEmptyPath);
    // In the window the stand-in plays reward videos by itself and shows what the Java side
    // shows a player; headless only `java` reports videos, and nothing shows unless asked
    // (--java-shows, as a recorded window session replays: the video shows, the script reports).
    if (!options.headless)
        java->playRewardVideos(
            {[this] { reportJava("onRewardVideoSuccess"); }, [this] { reportJava("onRewardVideoClose"); }});
    else if (options.javaShows)
        java->playRewardVideos({});
    if (!options.headless || options.javaShows)
        java->showNotices([this] { quitRequested_ = true; });
    // Taken before the move, which empties `java`. The bridge slot owns the object from here on,
    // so java_ is a borrowed pointer, good until another bridge is set.
    java_ = java.get();
    setJavaBridge(std::move(java));
    // Headless, the bottle game's held time is counted in the driver's frames, not in real
    // time; a recorded window session counts it so too, so that its replay throws alike.
    WallClock::setSource(options.headless || options.record ? WallClock::Source(WallClock::engineClock)
                                                            : WallClock::Source());

    engine::SettingsStore& store = engine::SettingsStore::instance();
    // The text decides the type: "true" and "false" are stored as bools, the rest as ints, so
    // "250" becomes 250. std::stoi throws when the text does not begin with a number.
    for (const auto& [key, value] : options.storeSeeds) {
        if (value == "true" || value == "false")
            store.setBool(key, value == "true");
        else
            store.setInt(key, std::stoi(value));
    }
}

void ToviGameHost::launch() {
    // Until this line app_ is null, and enterBackground() and enterForeground() do nothing.
    app_ = std::make_unique<ToviApp>();
    app_->applicationDidFinishLaunching();
}

Node* ToviGameHost::resolveRoot(std::string_view root) {
    if (root == "bg")
        return ToviBgLayer::getInstance();
    if (root == "main")
        return ToviMainLayer::getInstance();
    if (root == "button")
        return ToviButtonLayer::getInstance();
    if (root == "dialog")
        return ToviUiLayer::getInstance();
    if (root == "effect")
        return ToviEffectLayer::getInstance();
    if (root == "minigame")
        return ToviMiniGameLayer::getInstance();
    if (root == "view")
        return ToviMainLayer::getInstance()->getUINode();
    // "view" is the node the main layer shows; "ui" goes one step further, to the UI node inside
    // it. With no view on show both give null, as does a root name not listed here.
    if (root == "ui") {
        Node* view = ToviMainLayer::getInstance()->getUINode();
        return view ? uiNodeOf(view) : nullptr;
    }
    return nullptr;
}

Node* ToviGameHost::uiNodeOf(Node* view) {
    // A view that is no ToviBaseView, or has no UI node yet, stands for itself, so a path can
    // still start from it. A null view fails the cast and comes back as null.
    if (auto* base = dynamic_cast<ToviBaseView*>(view))
        if (Node* ui = base->getUINode())
            return ui;
    return view;
}

namespace {

ordered_json classesOf(const Node* layer) {
    ordered_json out = ordered_json::array();
    for (const auto& child : layer->getChildren())
        out.push_back(child->className());
    return out;
}

ordered_json viewClassesOf(const Node* layer) {
    ordered_json out = ordered_json::array();
    // Keeps only children that are views, which leaves out particles and other plain nodes;
    // classesOf() above lists them all.
    for (const auto& child : layer->getChildren())
        if (dynamic_cast<const ToviBaseView*>(child.get()))
            out.push_back(child->className());
    return out;
}

// A written screenshot as the state line names it: its path inside the stand-in's pictures
// folder (the one `--pictures` chose, so that scripts can name it), else its full path.
std::string pictureName(const DesktopJavaBridge* java, const std::string& file) {
    if (!java)
        return file;
    std::error_code ec;
    // Both paths are compared as text after normalizing, without following links on disk. With the
    // folder /tmp/pics, /tmp/pics/a/b.png gives a/b.png.
    const std::filesystem::path dir = std::filesystem::absolute(java->picturesDir(), ec).lexically_normal();
    const std::filesystem::path rel = std::filesystem::path(file).lexically_normal().lexically_relative(dir);
    // A leading ".." means the file lies outside the folder: /tmp/other.png against /tmp/pics
    // gives ../other.png, so the full name is kept. An empty result means no relative path exists,
    // as between a relative and an absolute one.
    if (rel.empty() || *rel.begin() == "..")
        return file;
    return rel.generic_string();
}

// Null when the audio backend is of another kind, so callers check it before they ask for music
// names or recorded calls.
engine::RecordingBackend* recordingAudio() {
    return dynamic_cast<engine::RecordingBackend*>(&engine::AudioEngine::instance().backend());
}

} // namespace

ordered_json ToviGameHost::state() {
    // Keys print in the order they are set here. Reading clears nothing: `java`, `effects` and
    // `pictures` gather until onStateReported(), so several tests between two `state` lines see
    // the same entries.
    ordered_json s;
    ToviData* data = ToviData::getInstance();
    s["scene"] = sceneName(ToviScreenManager::getInstance()->getCurrentScene());
    Node* view = ToviMainLayer::getInstance()->getUINode();
    s["view"] = view ? ordered_json(view->className()) : ordered_json(nullptr);
    s["dialogs"] = classesOf(ToviUiLayer::getInstance());
    s["effect"] = viewClassesOf(ToviEffectLayer::getInstance());
    // The running game is the layer's view; particles of earlier games may lie beside it.
    const ordered_json games = viewClassesOf(ToviMiniGameLayer::getInstance());
    // An empty layer gives null, not an empty string, so a script can tell that no game is
    // running.
    s["minigame"] = games.empty() ? ordered_json(nullptr) : games.front();
    s["coins"] = data->getCoinNum();
    s["reward_video_step"] = data->getRewardVideoStepNum();
    s["feed_stage"] = data->getRoleXiangFa();
    s["yachi"] = data->getYaChi();
    s["tietu"] = data->getTieTu();
    s["yanse"] = data->getYanSe();
    s["banner"] = data->getBannerVisible();
    s["reward_video_ready"] = ToviSDKManager::isRewardVideoLoader();
    ToviSoundManager* sound = ToviSoundManager::getInstance();
    s["sound_on"] = sound->getSoundOn();
    engine::RecordingBackend* audio = recordingAudio();
    s["music"] =
        audio && !audio->musicName().empty() ? ordered_json(audio->musicName()) : ordered_json(nullptr);
    s["music_playing"] = engine::AudioEngine::instance().isMusicPlaying();
    s["new_trophy"] = TrophyManager::getInstance()->getNewOpenTrophy();

    ordered_json trophies = ordered_json::array();
    for (const TrophyInfo& t : TrophyManager::getInstance()->entries())
        trophies.push_back({{"id", t.id}, {"open", t.open}, {"x", t.x}, {"y", t.y}});
    s["trophies"] = trophies;
    ordered_json cards = ordered_json::array();
    for (const CollectInfo& c : CollectionManager::getInstance()->entries())
        cards.push_back({{"id", c.id}, {"open", c.open}});
    s["cards"] = cards;
    ordered_json map = ordered_json::array();
    for (const MapInfo& m : MapManager::getInstance()->entries())
        map.push_back({{"id", m.id}, {"open", m.open}, {"buy_open", m.buyOpen}});
    s["map"] = map;

    s["java"] = java_ ? ordered_json(java_->calls()) : ordered_json::array();
    ordered_json effects = ordered_json::array();
    if (audio) {
        const auto& calls = audio->calls();
        // Only calls made since the last report count: with 5 seen and 8 recorded, entries 5, 6
        // and 7 are looked at, and those that are playEffect are listed. If the record is now
        // shorter than the mark, the loop starts at its end and finds nothing.
        for (size_t i = std::min(audioCallsSeen_, calls.size()); i < calls.size(); ++i)
            if (calls[i].op == "playEffect")
                effects.push_back(calls[i].name);
    }
    s["effects"] = effects;
    ordered_json loops = ordered_json::array();
    // Unlike `effects`, this lists what the sound manager holds as looping now, whether or not it
    // was reported before.
    for (const auto& loop : sound->getLoopEffects())
        loops.push_back(loop.name);
    s["loops"] = loops;
    ordered_json pictures = ordered_json::array();
    for (const std::string& file : ToviPrintScreenManager::getInstance()->getWrittenPictures())
        pictures.push_back(pictureName(java_, file));
    s["pictures"] = pictures;
    return s;
}

void ToviGameHost::onStateReported() {
    if (java_)
        java_->takeCalls();
    ToviPrintScreenManager::getInstance()->takeWrittenPictures();
    // The record of audio calls is left whole and only the mark moves to its end, while the Java
    // calls and picture names above are taken out of their owners.
    if (engine::RecordingBackend* audio = recordingAudio())
        audioCallsSeen_ = audio->calls().size();
}

bool ToviGameHost::javaCallback(std::string_view name) {
    if (name == "onRewardVideoSuccess") {
        ToviSDKManager::onRewardVideoSuccess();
        return true;
    }
    if (name == "onRewardVideoClose") {
        ToviSDKManager::onRewardVideoClose();
        return true;
    }
    // False tells the caller that the name is unknown; the runner turns that into an error for a
    // `java` line.
    return false;
}

void ToviGameHost::enterBackground() {
    if (app_)
        app_->applicationDidEnterBackground();
}

void ToviGameHost::enterForeground() {
    if (app_)
        app_->applicationWillEnterForeground();
}

void ToviGameHost::walkHome() {
    // A running mini-game is left as its pause dialog's "back" leaves it; then the map, as the
    // button bar's map button opens it.
    ToviMiniGameLayer* games = ToviMiniGameLayer::getInstance();
    // Walks a copy, because removeMiniGame() may change the child list under the loop; the RefPtrs
    // keep each node alive until the loop is done. Children that are not views are left where they
    // are.
    for (const auto& child : std::vector<engine::RefPtr<Node>>(games->getChildren()))
        if (dynamic_cast<ToviBaseView*>(child.get()))
            games->removeMiniGame(child.get());
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
}

std::string ToviGameHost::autoplayScript() const {
    return kToviAutoplayScript;
}

// Reads the managers as they stand at the call, so it gives the launch values only if called
// before play has changed them.
std::vector<std::pair<std::string, std::string>> ToviGameHost::storedValues() {
    // What the game read at launch, which is what a new start must find to play the same.
    std::vector<std::pair<std::string, std::string>> values;
    auto put = [&values](std::string key, auto value) {
        // The bool branch matters for the way back: std::to_string would turn true into "1", which
        // configure() would store as an int. As "true" it goes back in through setBool().
        if constexpr (std::is_same_v<decltype(value), bool>)
            values.emplace_back(std::move(key), value ? "true" : "false");
        else
            values.emplace_back(std::move(key), std::to_string(value));
    };
    ToviData* data = ToviData::getInstance();
    put("coin", data->getCoinNum());
    put("rewardVideoStepNum", data->getRewardVideoStepNum());
    for (const MapInfo& m : MapManager::getInstance()->entries())
        put(ToviLocalManager::key("map", m.id, "_open"), m.open);
    for (const CollectInfo& c : CollectionManager::getInstance()->entries())
        put(ToviLocalManager::key("collection", c.id, "_open"), c.open);
    for (const TrophyInfo& t : TrophyManager::getInstance()->entries()) {
        put(ToviLocalManager::key("trophy", t.id, "_x"), t.x);
        put(ToviLocalManager::key("trophy", t.id, "_y"), t.y);
        put(ToviLocalManager::key("trophy", t.id, "_open"), t.open);
    }
    return values;
}

void ToviGameHost::setJavaReports(std::function<void(std::string name)> deliver) {
    // An empty function undoes this, and reports go straight to the game again.
    javaReports_ = std::move(deliver);
}

void ToviGameHost::reportJava(const std::string& name) {
    if (javaReports_)
        javaReports_(name);
    else
        javaCallback(name);
}

// The host comes unconfigured: the caller owns it and still has to call configure() and then
// launch().
std::unique_ptr<GameHost> makeGameHost() {
    return std::make_unique<ToviGameHost>();
}

void wireHostedGame() {
    wireGame();
}

} // namespace tovi
