#pragma once
/// The game's application object: the front end (desktop runner, JNI) creates one, runs it
/// and tells it when it goes to the background and comes back. One current instance at a time;
/// the front end owns it.

namespace pollen {

enum TargetPlatform {
    TARGET_PLATFORM_ANDROID,
    TARGET_PLATFORM_IPHONE,
    TARGET_PLATFORM_IPAD,
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application created last and still alive, or null.
    static Application* getInstance();

    /// Builds the first scene; false means the launch failed.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    /// Launches: 0 when applicationDidFinishLaunching succeeded, 1 when it did not.
    int run();

    /// The phone the game believes it runs on (the front end sets it; Android by default).
    static TargetPlatform getTargetPlatform() { return s_targetPlatform; }
    static void setTargetPlatform(TargetPlatform platform) { s_targetPlatform = platform; }

private:
    static Application* s_instance;
    static TargetPlatform s_targetPlatform;
};

}  // namespace pollen
