// Fuzzes the .fnt reader (BMFontConfiguration) and glyph lookups on what it read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/BMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzzing::prepareResources();
    auto* config = new pollen::BMFontConfiguration();
    // The explicit size keeps zero bytes inside the input and needs no terminator after it.
    std::string text(reinterpret_cast<const char*>(data), size);
    if (config->initWithString(text, dir + "fuzz.fnt")) {
        // Results are ignored: the lookups run whether or not the parsed font has these
        // characters, two of them beyond ASCII.
        for (char32_t c : {U'A', U'0', U' ', U'バ', U'\uFFFD'}) {
            config->glyphFor(c);
            config->kerningAmount(c, U'A');
        }
        config->getPageTexture(0);
    }
    // Reached after a failed parse too, so no input leaves its reference from new behind.
    config->release();
    fuzzing::cleanUpAfterInput();
    return 0;
}
