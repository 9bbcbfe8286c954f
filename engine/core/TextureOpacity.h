#pragma once
/// Where a picture is opaque: for each row, the runs of texels whose alpha is 255, left to
/// right. A renderer that knows a later quad paints opaque texels over a pixel can skip what
/// earlier quads would have drawn there.

#include <cstdint>
#include <vector>

namespace pollen {

class TextureOpacity {
public:
    /// Texel columns [begin, end).
    struct Run {
        int begin = 0;
        int end = 0;
    };
    /// Shorter runs hide too little to be worth a renderer's bookkeeping.
    static constexpr int MIN_RUN = 4;

    /// `rgba`: width × height straight RGBA8 texels, rows from the top.
    TextureOpacity(int width, int height, const uint8_t* rgba);

    /// The runs of row `y`; none for a row outside the picture.
    const Run* rowBegin(int y) const {
        return validRow(y) ? m_runs.data() + m_rowStart[y] : nullptr;
    }
    const Run* rowEnd(int y) const {
        return validRow(y) ? m_runs.data() + m_rowStart[y + 1] : nullptr;
    }

private:
    bool validRow(int y) const { return y >= 0 && y + 1 < static_cast<int>(m_rowStart.size()); }

    std::vector<Run> m_runs;
    std::vector<uint32_t> m_rowStart;  ///< height + 1 offsets into m_runs
};

}  // namespace pollen
