#pragma once
/// Where content files come from when they are not in a folder: on a phone they live inside
/// the app package and the platform reads them. Names are relative to the content root
/// ("sd/zav_parts_1.png"). Implementations must allow calls from any thread (pictures are
/// decoded on several at launch).

#include <cstdint>
#include <string>
#include <vector>

namespace pollen {

class ContentSource {
public:
    virtual ~ContentSource() = default;
    virtual bool exists(const std::string& name) const = 0;
    /// The whole file; false (and `out` empty) when it is missing or cannot be read.
    virtual bool read(const std::string& name, std::vector<uint8_t>& out) const = 0;
};

}  // namespace pollen
