// Which texels of a picture are opaque, as runs per row.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Ref.h"
#include "core/Texture2D.h"
#include "core/TextureOpacity.h"

namespace pollen {
namespace {

/// One row of texels from a pattern: '#' opaque, '.' transparent, '~' alpha 254.
std::vector<uint8_t> rowOf(const std::string& pattern) {
    // Texels are four bytes each in R, G, B, A order, so a pattern of n characters gives 4n bytes.
    std::vector<uint8_t> px;
    for (char c : pattern) {
        // Alpha 254 is one step short of full, so '~' shows that a texel counts as opaque at 255
        // and not merely near it.
        const uint8_t a = c == '#' ? 255 : c == '~' ? 254 : 0;
        px.insert(px.end(), {10, 20, 30, a});
    }
    return px;
}

// Copies the runs of row y into pairs that compare with ==. Ends are exclusive: {3, 7} covers
// texels 3 to 6.
std::vector<std::pair<int, int>> runsOf(const TextureOpacity& opacity, int y) {
    std::vector<std::pair<int, int>> runs;
    for (const auto* r = opacity.rowBegin(y); r != opacity.rowEnd(y); ++r)
        runs.emplace_back(r->begin, r->end);
    return runs;
}

struct RunCase {
    const char* name;
    const char* row;
    std::vector<std::pair<int, int>> runs;
};

class TextureOpacityRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(TextureOpacityRuns, FindTheOpaqueRunsLongEnoughToCount) {
    const RunCase& c = GetParam();
    const std::vector<uint8_t> px = rowOf(c.row);
    // The picture is one row high, so its width is the byte count divided by four: 11 characters
    // give 44 bytes and a width of 11.
    const TextureOpacity opacity(static_cast<int>(px.size() / 4), 1, px.data());
    EXPECT_EQ(runsOf(opacity, 0), c.runs);
}

// In "##.####.###" the runs of 2 and 3 are dropped and the run of 4 is kept, which fixes 4 as the
// shortest run that counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureOpacityRuns,
    ::testing::Values(RunCase{"all_opaque", "########", {{0, 8}}}, RunCase{"none", "........", {}},
                      RunCase{"short_runs_are_left_out", "##.####.###", {{3, 7}}},
                      RunCase{"nearly_opaque_is_not_opaque", "####~####", {{0, 4}, {5, 9}}},
                      RunCase{"runs_at_both_ends", "#####..#####", {{0, 5}, {7, 12}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextureOpacity, RowsOutsideThePictureHaveNoRuns) {
    const std::vector<uint8_t> px = rowOf("########");
    const TextureOpacity opacity(8, 1, px.data());
    EXPECT_TRUE(runsOf(opacity, -1).empty());
    EXPECT_TRUE(runsOf(opacity, 1).empty());
    // An empty picture has no row 0 either, and its null pixels must not be read.
    const TextureOpacity none(0, 0, nullptr);
    EXPECT_TRUE(runsOf(none, 0).empty());
}

TEST(TextureOpacity, ATextureGivenNewPixelsForgetsWhatWasOpaque) {
    auto* texture = new Texture2D();
    RefPtr<Texture2D> held(texture);
    // Drops the creator's reference, so that held is the sole owner and frees the texture when the
    // test ends.
    texture->release();
    ASSERT_TRUE(texture->init(8, 1, rowOf("########")));
    EXPECT_EQ(runsOf(texture->getOpacity(), 0), (std::vector<std::pair<int, int>>{{0, 8}}));
    // The second init reuses the same object, so runs remembered from the first pixels would show
    // up here.
    ASSERT_TRUE(texture->init(8, 1, rowOf("........")));
    EXPECT_TRUE(runsOf(texture->getOpacity(), 0).empty());
}

}  // namespace
}  // namespace pollen
