#pragma once
/// The game's application object: the launch (design resolution, resource folder, records,
/// sounds, atlases, title scene) and the background and foreground steps. No state of its own.

#include <string>
#include <vector>

#include "Common/NotificationNames.h"
#include "core/Application.h"

class AppDelegate : public pollen::Application {
public:
    /// The atlases' pages and the title's pictures, decoded side by side at launch.
    static std::vector<std::string> launchPictures();
    /// Window pixels per frame pixel where the frame is shown enlarged (the desktop window's
    /// zoom); from 2 on the launch takes the large content, as a retina phone does. A phone
    /// shows its frame as it is: 1.
    static void setDisplayZoom(float zoom);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    /// Posts NOTIFICATION_ENTER_FOREGROUND last, once the play clock, animation and audio
    /// are back, so the game scene and the home field catch up on a running game.
    void applicationWillEnterForeground() override;
};
