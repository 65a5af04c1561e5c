// sound_gen: synthesises every sound of the Tovi Care asset pack, brings each to the pack's one
// loudness (Loudness.h) and encodes it as MP3.
//
//   sound_gen ASSET_DIR REVIEW_DIR LAME
//
// A sound the game names without a folder ("click_btn.mp3") is written to ASSET_DIR/sound/; one
// with a folder ("sound/bg.mp3", "minigame/dishu/dadishu.mp3") to that folder under ASSET_DIR.
// REVIEW_DIR receives sounds.tsv (name, seconds, kind). LAME is the path of the lame encoder.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "Loudness.h"
#include "Parallel.h"
#include "Sounds.h"

namespace fs = std::filesystem;
using namespace tovi::sound;

namespace {

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: sound_gen ASSET_DIR REVIEW_DIR LAME\n";
        return 2;
    }
    const fs::path assets = argv[1], review = argv[2];
    const std::string lame = argv[3];
    const fs::path work = review / "wav";
    fs::create_directories(work);

    const std::vector<SoundSpec> sounds = allSounds();
    std::vector<double> seconds(sounds.size(), 0);
    std::atomic<bool> ok{true};
    std::mutex errMutex;
    const unsigned threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    tovi::runInParallel(sounds.size(), threads, [&](size_t i) {
        const SoundSpec& s = sounds[i];
        fs::path rel = s.name.find('/') == std::string::npos ? fs::path("sound") / s.name : fs::path(s.name);
        fs::path out = assets / rel;
        fs::create_directories(out.parent_path());
        fs::path wav = work / (std::to_string(i) + ".wav");
        Buffer b = s.make();
        normalise(b.samples(), kRate, s.kind == "loop");
        seconds[i] = b.seconds();
        // Constant 64 kbit/s mono: small files, quick to encode, plenty for soft effects.
        std::string cmd = quote(lame) + " --quiet --noreplaygain -m m -b 64 " + quote(wav.string()) + " " +
                          quote(out.string());
        if (!writeWav(b, wav.string()) || std::system(cmd.c_str()) != 0) {
            std::lock_guard<std::mutex> lock(errMutex);
            std::cerr << "sound_gen: cannot make " << out << "\n";
            ok = false;
        }
        fs::remove(wav);
    });
    fs::remove_all(work);

    std::ofstream list(review / "sounds.tsv");
    list << "name\tseconds\tkind\n";
    for (size_t i = 0; i < sounds.size(); ++i) {
        char sec[16];
        std::snprintf(sec, sizeof sec, "%.2f", seconds[i]);
        list << sounds[i].name << '\t' << sec << '\t' << sounds[i].kind << '\n';
    }
    return ok && list ? 0 : 1;
}
