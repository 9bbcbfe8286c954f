// Fuzzes the scenario-script reader (desktop::parseScript) and checks what it promises: a
// good script's lines are numbered in order within the text, a bad one names a line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    desktop::ScriptParseResult result = desktop::parseScript(text);
    int lineCount = 1;
    for (char c : text) lineCount += c == '\n';
    if (result.errorLine != 0) {
        if (result.errorLine < 1 || result.errorLine > lineCount) std::abort();
        return 0;
    }
    int previous = 0;
    for (const desktop::ScriptLine& line : result.lines) {
        if (line.number <= previous || line.number > lineCount) std::abort();
        previous = line.number;
    }
    return 0;
}
