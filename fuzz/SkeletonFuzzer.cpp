// Fuzzes the skeleton reader (SkeletonData): the input is the JSON text, then a line
// "@@atlas@@", then the atlas text (the JSON alone when there is no such line).

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzzing::prepareResources();
    std::string input(reinterpret_cast<const char*>(data), size);
    static const std::string SEPARATOR = "\n@@atlas@@\n";
    size_t split = input.find(SEPARATOR);
    std::string json = input.substr(0, split);
    std::string atlas = split == std::string::npos ? "" : input.substr(split + SEPARATOR.size());

    auto* skeleton = new pollen::SkeletonData();
    if (skeleton->initWithStrings(json, atlas, dir + "fuzz.json", dir + "fuzz.atlas", 0.5f)) {
        for (const char* name : {"root", "body", "default", "animation"}) {
            skeleton->findBone(name);
            skeleton->findSlot(name);
            skeleton->findAnimation(name);
            skeleton->findAttachment(skeleton->findSkin(name), 0, name);
        }
    }
    skeleton->release();
    fuzzing::cleanUpAfterInput();
    return 0;
}
