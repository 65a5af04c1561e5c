// picture_gen: draws every picture of the Tovi Care asset pack.
//
//   picture_gen ASSET_DIR REVIEW_DIR
//
// Writes the pictures under ASSET_DIR by their game names, and manifest.tsv, series.tsv, the
// contact sheets and assembled.png (the patients built from their parts) under REVIEW_DIR. The output depends
// on nothing but this program.
#include <iostream>
#include <thread>

#include "Pack.h"
#include "Review.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: picture_gen ASSET_DIR REVIEW_DIR\n";
        return 2;
    }
    using namespace tovi::art;
    Pack pack;
    addCommonArt(pack);
    addFaceArt(pack);
    addFeedArt(pack);
    addDentalArt(pack);
    addTreatmentArt(pack);
    addDressArt(pack);
    addSceneArt(pack);
    addRewardArt(pack);
    addEconomyArt(pack);
    addMiniGameArt(pack);
    addParticleArt(pack);
    int threads = int(std::thread::hardware_concurrency());
    if (threads < 1)
        threads = 2;
    if (threads > 8)
        threads = 8;
    if (!pack.write(argv[1], argv[2], threads))
        return 1;
    return writeAssembled(argv[1], argv[2]) ? 0 : 1;
}
