// Every asset the game names exists in the pack: the pictures, particle files and layouts
// of every layout file, every asset name written in the game's code, and every numbered
// series the code builds, each over its whole range, resolved through the search paths.
#include <engine/FileUtils.h>
#include <engine/LayoutReader.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TOVI_SOURCE_DIR;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Names in layout files: "picture" and "file" of nodes, and picture keys of timelines.
void collectFromLayout(const nlohmann::json& j, std::set<std::string>& names) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if ((it.key() == "picture" || it.key() == "file") && it.value().is_string())
                names.insert(it.value().get<std::string>());
            collectFromLayout(it.value(), names);
        }
        if (j.contains("property") && j["property"] == "picture" && j.contains("keys"))
            for (const auto& key : j["keys"])
                if (key.contains("value") && key["value"].is_string())
                    names.insert(key["value"].get<std::string>());
    } else if (j.is_array()) {
        for (const auto& v : j)
            collectFromLayout(v, names);
    }
}

std::set<std::string> layoutNames() {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "assets/layouts")) {
        if (e.path().extension() != ".json")
            continue;
        collectFromLayout(nlohmann::json::parse(readAll(e.path()), nullptr, false, true), names);
    }
    return names;
}

// Literal names in the game's sources: "....png", ".plist", ".mp3", ".csb".
std::set<std::string> codeNames() {
    std::set<std::string> names;
    const std::regex literal(R"re("([A-Za-z0-9_/]+\.(png|plist|mp3|csb))")re");
    for (const char* dir : {"shell", "state", "kit", "steps", "economy", "minigames", "rewards", "platform"}) {
        if (!fs::exists(kSource / dir))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h")
                continue;
            const std::string text = readAll(e.path());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
                names.insert((*it)[1]);
        }
    }
    return names;
}

// The series the code builds from numbers, each over its whole range.
std::set<std::string> seriesNames() {
    std::set<std::string> names;
    auto range = [&](const std::string& prefix, int from, int to, const std::string& suffix) {
        for (int n = from; n <= to; ++n)
            names.insert(prefix + std::to_string(n) + suffix);
    };
    range("common/qiu", 1, 4, ".png");
    range("sanhua", 1, 3, ".plist");
    range("wancheng", 1, 4, ".plist");
    // The dress-up step: shapes, shapes in colour, stickers, list icons and pen tips.
    range("4/zhuangban/yachi/yachi", 1, 6, "_1.png");
    for (int shape = 1; shape <= 6; ++shape)
        range("4/zhuangban/yachi" + std::to_string(shape) + "/yachi" + std::to_string(shape) + "_", 1, 8, ".png");
    range("4/zhuangban/tietu/tietu", 1, 8, ".png");
    range("4/ui/yachixingzhuang_ui", 0, 6, ".png");
    range("4/ui/yachiyanse_ui", 0, 8, ".png");
    range("4/ui/yachitietu_ui", 0, 8, ".png");
    range("4/shiyong/yanse", 1, 8, ".png");
    range("4/shiyong/tietu", 1, 8, ".png");
    // The button bar's pictures are its item names plus ".png".
    for (const char* item : {"mainbtn_set_on", "mainbtn_set_off", "mainbtn_home", "mainbtn_collect", "mainbtn_music_on",
                             "mainbtn_music_off", "mainbtn_save", "mainbtn_common", "mainbtn_map", "mainbtn_next"})
        names.insert(std::string(item) + ".png");
    return names;
}

bool resolves(const std::string& name) {
    const std::string file = name.ends_with(".csb") ? engine::LayoutReader::fileNameFor(name) : name;
    return !engine::FileUtils::instance().fullPathForFilename(file).empty();
}

} // namespace

TEST(AssetNames, EveryAssetTheGameNamesIsInThePack) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setDefaultPath(TOVI_ASSET_DIR);
    files.clearSearchPaths();
    for (const char* path : {"common", "sound", "particle"})
        files.addSearchPath(path);
    std::set<std::string> names = layoutNames();
    names.merge(codeNames());
    names.merge(seriesNames());
    ASSERT_GT(names.size(), 50u);
    std::string missing;
    for (const std::string& name : names)
        if (!resolves(name))
            missing += "\n  " + name;
    EXPECT_TRUE(missing.empty()) << "missing from the asset pack:" << missing;
}
