// Fuzz target: the script parser. The input is a script; parsing either gives its commands or
// throws the script error that names the bad line, and nothing else.
#include "ScriptError.h"
#include "ScriptRunner.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)tovi::ScriptRunner::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const tovi::ScriptError&) {
    }
    return 0;
}
