// tovi-care: plays in a window, or runs headless (--headless) by script on the engine clock.
// A command-line error is one line on stderr and exit status 2.
#include "CommandLine.h"
#include "GameHost.h"
#include "HeadlessDriver.h"
#include "WindowDriver.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifndef TOVI_ASSET_DIR
#define TOVI_ASSET_DIR "assets"
#endif

namespace {

// A script's `restart`: this program runs again, in this process, with the same options and
// the script from `line` on.
int restartFrom(std::vector<std::string> args, int line) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--from-line" && i + 1 < args.size())
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    args.insert(args.begin(), "tovi-care");
    args.emplace_back("--from-line");
    args.push_back(std::to_string(line));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    execv("/proc/self/exe", argv.data());
    std::cerr << "tovi-care: cannot start again for the restart at line " << line << ": "
              << std::strerror(errno) << "\n";
    return 2;
}

} // namespace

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
        return tovi::runHeadless(options, tovi::makeGameHost(), std::cout, std::cerr,
                                 [&args](int line) { return restartFrom(args, line); });
    return tovi::runWindow(options, tovi::makeGameHost());
}
