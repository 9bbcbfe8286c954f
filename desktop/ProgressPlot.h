#pragma once
/// The balance simulation's picture: level, species found and honey earned against the day, one
/// line per profile, drawn by gnuplot (its cairo PNG terminal) from the CSV table.

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct ProgressPlotRequest {
    std::string csvPath;
    std::string pngPath;
    std::vector<std::string> profiles;  ///< the lines, in this order
    int days = 0;
    uint32_t seed = 0;
    int speciesTotal = 0;
};

/// The gnuplot commands that draw the picture.
std::string progressPlotScript(const ProgressPlotRequest& request);

/// Runs gnuplot on the script; false with a reason when it is missing or fails.
bool drawProgressPlot(const ProgressPlotRequest& request, std::string& error);

}  // namespace desktop
