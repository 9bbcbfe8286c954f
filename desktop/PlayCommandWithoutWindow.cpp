// `buzzkin play` in a build without the window (BUZZKIN_BUILD_WINDOW=OFF): it says so.
#include <cstdio>

#include "PlayCommand.h"

namespace desktop {

int runPlay(const Options&) {
    std::fprintf(stderr,
                 "buzzkin: this build has no window (BUZZKIN_BUILD_WINDOW=OFF); "
                 "use `buzzkin script` or `buzzkin demo`\n");
    return 2;
}

}  // namespace desktop
