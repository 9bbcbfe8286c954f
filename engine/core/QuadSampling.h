#pragma once
/// How a renderer samples a quad's picture, shared by every renderer so that they draw the
/// same pixels: which texels a quad may read, and when the nearest texel looks the same as
/// filtering.

#include <algorithm>
#include <cmath>

namespace pollen {
namespace sampling {

/// The texels [first, last] a quad whose texture coordinates span [minTexel, maxTexel) may
/// read (its atlas frame), so neighbours in the atlas never bleed in.
struct TexelRange {
    int first = 0;
    int last = 0;
};

inline TexelRange texelRange(double minTexel, double maxTexel, int size) {
    auto clampTo = [size](double v) {
        if (!(v > 0)) return 0;  // also catches NaN
        return v > size - 1 ? size - 1 : static_cast<int>(v);
    };
    TexelRange r;
    r.first = clampTo(std::floor(minTexel + 1e-3));
    r.last = std::max(r.first, clampTo(std::ceil(maxTexel - 1e-3) - 1));
    return r;
}

/// Texels per pixel along the rows (du/dx, dv/dx) and the columns (du/dy, dv/dy): true when the
/// picture is axis-aligned and each texel covers a whole number of pixels, where the nearest
/// texel gives the same picture as filtering.
inline bool isWholeMagnification(double dudx, double dudy, double dvdx, double dvdy) {
    if (std::fabs(dudy) > 1e-6 || std::fabs(dvdx) > 1e-6) return false;
    auto whole = [](double texelsPerPixel) {
        double a = std::fabs(texelsPerPixel);
        if (a < 1e-6 || a > 1.0 + 1e-4) return false;
        double n = 1.0 / a;
        return std::fabs(n - std::round(n)) < 1e-3;
    };
    return whole(dudx) && whole(dvdy);
}

}  // namespace sampling
}  // namespace pollen
