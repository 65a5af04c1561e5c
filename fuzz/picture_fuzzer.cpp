// Fuzz target: the picture loader. The input is a picture file (PNG, JPEG or anything else);
// it is decoded as the texture cache decodes pictures.
#include "FuzzFile.h"

#include "engine/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Image image = engine::Image::fromFile(fuzz::write("fuzzed.png", data, size));
    if (!image.empty() && image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        __builtin_trap();
    engine::forgetReportedErrors();
    return 0;
}
