#pragma once
/// A small scene of the engine's own, run until the game's application object takes over:
/// a coloured background, one button that logs its taps, and a square that keeps moving.

#include "core/Application.h"

namespace desktop {

class EngineDemoApp : public pollen::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace desktop
