// tovi-care: plays in a window, or runs headless (--headless) by script on the engine clock.
// A command-line error is one line on stderr and exit status 2.
#include "CommandLine.h"
#include "GameHost.h"
#include "HeadlessDriver.h"
#include "WindowDriver.h"

#include <iostream>
#include <string>
#include <vector>

#ifndef TOVI_ASSET_DIR
#define TOVI_ASSET_DIR "assets"
#endif

int main(int argc, char** argv) {
    tovi::wireHostedGame();
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = tovi::parseCommandLine(args, TOVI_ASSET_DIR);
    if (auto* error = std::get_if<tovi::CommandLineError>(&parsed)) {
        std::cerr << "tovi-care: " << error->message << "\n";
        return 2;
    }
    const auto& options = std::get<tovi::DriverOptions>(parsed);
    if (options.headless)
        return tovi::runHeadless(options, tovi::makeGameHost(), std::cout, std::cerr);
    return tovi::runWindow(options, tovi::makeGameHost());
}
