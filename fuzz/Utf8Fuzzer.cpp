// Fuzzes the UTF-8 decoding of LabelBMFont: every byte is accounted for, and text reported
// valid survives a round trip unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/LabelBMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    bool valid = true;
    std::u32string points = pollen::LabelBMFont::utf8ToCodePoints(text, &valid);
    if (points.size() > text.size()) std::abort();
    for (char32_t c : points) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) std::abort();
    }
    if (valid && pollen::LabelBMFont::codePointsToUtf8(points) != text) std::abort();
    return 0;
}
