// The host the program runs: the engine demo. The game replaces this file's definition with
// its own (a GameHost of its own, linked instead of this file).
#include "DemoHost.h"

namespace tovi {

std::unique_ptr<GameHost> makeGameHost() {
    return std::make_unique<DemoHost>();
}

void wireHostedGame() {}

} // namespace tovi
