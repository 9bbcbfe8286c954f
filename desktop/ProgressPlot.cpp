#include "ProgressPlot.h"

#include <sys/wait.h>

#include <cstdio>

namespace desktop {
namespace {

/// A gnuplot string in single quotes, where a quote is written twice.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string progressPlotScript(const ProgressPlotRequest& r) {
    std::string names;
    for (const std::string& p : r.profiles) names += (names.empty() ? "" : " ") + p;
    const std::string days = std::to_string(r.days);
    std::string s;
    s += "set terminal pngcairo size 900,1050 font 'Sans,11' noenhanced\n";
    s += "set output " + quoted(r.pngPath) + "\n";
    s += "set datafile separator comma\n";
    s += "set datafile columnheaders\n";
    s += "csv = " + quoted(r.csvPath) + "\n";
    s += "profiles = " + quoted(names) + "\n";
    // A session's place on the day axis: its day plus the time of day it began.
    s += "at(day, time) = day + strptime('%H:%M', time) / 86400.0\n";
    s += "set grid\n";
    s += "set key top left opaque\n";
    s += "set xrange [1:" + std::to_string(r.days + 1) + "]\n";
    s += "set xlabel 'day'\n";
    s += "set multiplot layout 3,1 title 'Balance simulation: " + days + " days, seed " +
         std::to_string(r.seed) + ", one point per session'\n";
    // The three panels share the loop over profiles; only the column and the axis change.
    auto panel = [&](const std::string& label, const std::string& range, const std::string& value) {
        s += "set ylabel '" + label + "'\n";
        s += "set yrange " + range + "\n";
        s += "plot for [i=1:words(profiles)] csv using "
             "(strcol(1) eq word(profiles, i) ? at($2, strcol(3)) : NaN):(" +
             value + ") with linespoints pt 7 ps 0.5 lw 2 lc i title word(profiles, i)\n";
    };
    panel("level", "[0:100]", "$4");
    panel("species found", "[0:" + std::to_string(r.speciesTotal + 1) + "]", "$10");
    s += "set logscale y\n";
    s += "set format y '%.0s%c'\n";  // 100, 1k, 10M

    // The balance right after filling the rooms says little; the total earned shows the
    // economy's scale (the game caps it at 9,999,999).
    panel("honey earned in all (log scale)", "[100:2e7]", "$14 > 0 ? $14 : NaN");
    s += "unset multiplot\n";
    return s;
}

bool drawProgressPlot(const ProgressPlotRequest& request, std::string& error) {
    // Only a fixed command goes through the shell; the paths travel inside the script.
    FILE* gnuplot = popen("gnuplot", "w");
    if (!gnuplot) {
        error = "cannot start gnuplot";
        return false;
    }
    const std::string script = progressPlotScript(request);
    std::fwrite(script.data(), 1, script.size(), gnuplot);
    const int status = pclose(gnuplot);
    if (status == -1 || !WIFEXITED(status)) {
        error = "gnuplot did not finish";
        return false;
    }
    if (WEXITSTATUS(status) == 127) {
        error = "gnuplot is not installed (Debian package gnuplot-nox)";
        return false;
    }
    if (WEXITSTATUS(status) != 0) {
        error = "gnuplot failed with status " + std::to_string(WEXITSTATUS(status));
        return false;
    }
    return true;
}

}  // namespace desktop
