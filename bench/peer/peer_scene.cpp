// The logic frame of the peer scene in our engine: `peer_scene N` prints the mean cost of one
// frame (fixed 1/60 s step, no renderer) over 600 frames after 60 of warm-up, in microseconds.
#include "PeerScene.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: peer_scene N (N sprites, N > 0)\n");
        return 2;
    }
    auto scene = peer::makeScene(n);
    auto& director = engine::Director::instance();
    for (int i = 0; i < peer::kWarmUpFrames; ++i)
        director.step(peer::kFrame);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < peer::kMeasuredFrames; ++i)
        director.step(peer::kFrame);
    std::printf("%.2f\n", peer::microsecondsSince(start) / peer::kMeasuredFrames);
    scene = nullptr;
    engine::Director::reset();
    return 0;
}
