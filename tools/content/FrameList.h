#pragma once
/// The sprite frames the game asks for, read from the frame list file (tools/frames.txt):
/// for each name its atlas, size in sd points and the painter recipe that draws it.

#include <string>
#include <vector>

namespace content {

struct FrameSpec {
    std::string name;   ///< frame name as the game asks for it, e.g. "game_item_03.png"
    std::string atlas;  ///< atlas stem ("game_parts_2") or "file" for a picture of its own
    double width = 0, height = 0;  ///< sd points
    std::string kind;              ///< painter recipe
    std::vector<std::string> args;
    int number = -1;    ///< the number of an expanded pattern line, else -1
    bool trim = false;  ///< transparent margins are cut off in the atlas (offset kept)

    /// args[i] or fallback.
    std::string arg(size_t i, const std::string& fallback = "") const;
};

/// Reads the list; a line is `name range atlas width height kind [args...]` where range is
/// "-" or "A-B" expanding a printf pattern in name (and "$n" in args) for each number.
/// Returns false and fills `error` on a malformed line.
bool readFrameList(const std::string& path, std::vector<FrameSpec>& out, std::string& error);

}  // namespace content
