#pragma once
/// `buzzkin play`: the game in an SDL window, the mouse as the finger, Escape or Backspace as
/// the Back key, minimise and restore as background and foreground; with --record the session
/// is written as a scenario script while it is played (see SessionRecorder).

#include "CommandLine.h"

namespace desktop {

/// Exit status: 0 after the window closed; 2 when no window could be opened or the recording
/// cannot be made (an existing file without --force, a path that cannot be written).
int runPlay(const Options& options);

}  // namespace desktop
