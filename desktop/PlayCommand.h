#pragma once
/// `buzzkin play`: the game in an SDL window, the mouse as the finger, Escape or Backspace as
/// the Back key, minimise and restore as background and foreground.

#include "CommandLine.h"

namespace desktop {

/// Exit status: 0 after the window closed, 2 when no window could be opened.
int runPlay(const Options& options);

}  // namespace desktop
