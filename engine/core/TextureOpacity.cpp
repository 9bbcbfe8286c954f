/*
 * Scans each row's alpha bytes once and stores the long enough opaque runs of all rows in one
 * array, with offsets marking where each row begins.
 */
#include "core/TextureOpacity.h"

#include <cstddef>

namespace pollen {

TextureOpacity::TextureOpacity(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        m_rowStart.assign(1, 0);
        return;
    }
    m_rowStart.reserve(static_cast<size_t>(height) + 1);
    m_rowStart.push_back(0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* alpha = rgba + static_cast<size_t>(y) * width * 4 + 3;
        int x = 0;
        while (x < width) {
            while (x < width && alpha[x * 4] != 255) ++x;
            const int begin = x;
            while (x < width && alpha[x * 4] == 255) ++x;
            // Opaque columns 2 to 6 give {2, 7}, length 5, kept; three columns are dropped.
            if (x - begin >= MIN_RUN) m_runs.push_back({begin, x});
        }
        m_rowStart.push_back(static_cast<uint32_t>(m_runs.size()));
    }
}

}  // namespace pollen
