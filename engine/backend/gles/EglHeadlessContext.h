#pragma once
/// An OpenGL ES 2.0 context without any display, for headless drawing: EGL on Mesa's
/// surfaceless platform (software rasteriser where there is no GPU), current on a pbuffer that
/// stands for the surface (1×1 when frames go to framebuffer objects).

#include <string>

namespace pollen {

class EglHeadlessContext {
public:
    EglHeadlessContext() = default;
    ~EglHeadlessContext();
    EglHeadlessContext(const EglHeadlessContext&) = delete;
    EglHeadlessContext& operator=(const EglHeadlessContext&) = delete;

    /// Makes the context and makes it current on this thread, its surface w × h pixels. False
    /// with a reason.
    bool create(std::string& error, int surfaceWidth = 1, int surfaceHeight = 1);
    /// Throws the context away and makes a new one, as a phone does when its surface is lost:
    /// every GL object of the old one is gone.
    bool recreate(std::string& error);
    void destroy();
    bool isCurrent() const;
    /// The driver's renderer string ("llvmpipe ..."), for logs.
    std::string rendererName() const;

private:
    bool createContext(std::string& error);

    void* m_display = nullptr;
    void* m_config = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
};

}  // namespace pollen
