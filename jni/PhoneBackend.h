#pragma once
/// The phone's backend in the library the Java side loads: OpenGL ES drawing in the context
/// the Java side made, sound through our Java audio class, content from the app package
/// through our Java asset class (or a folder), and the software renderer for off-screen
/// pictures. Everything runs on the GL thread.

#include <memory>
#include <string>

namespace pollen {
class GlesRenderer;
class JavaAssetSource;
class JavaAudioBackend;
}  // namespace pollen

class PhoneBackend {
public:
    static constexpr const char* AUDIO_CLASS = "jp/duvezu/buzzkin/BuzzkinAudio";
    static constexpr const char* ASSET_CLASS = "jp/duvezu/buzzkin/BuzzkinAssets";

    static PhoneBackend& get();

    /// Content from `resourceDir`, or from the app package when it is empty; the writable data
    /// folder; sound. Opens the store. Returns false (logged) when `dataDir` is empty.
    bool openServices(const std::string& resourceDir, const std::string& dataDir);
    bool hasServices() const { return m_servicesOpen; }

    /// The drawing surface exists (w × h pixels) in the context current on this thread. The
    /// first call makes the renderer; a later one means the context was made again.
    void surfaceCreated(int width, int height);
    /// Before each frame: the view's policy on the surface.
    void beforeFrame();

    pollen::GlesRenderer* getRenderer() const { return m_renderer.get(); }
    /// Forgets everything (tests of the library in one process).
    void reset();

private:
    PhoneBackend();
    ~PhoneBackend();
    void install();

    std::unique_ptr<pollen::JavaAudioBackend> m_audio;
    std::unique_ptr<pollen::JavaAssetSource> m_assets;
    std::unique_ptr<pollen::GlesRenderer> m_renderer;
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    bool m_servicesOpen = false;
};
