#pragma once
/// An off-screen render target: draws a node tree (usually the running scene) into pixels in
/// memory and saves them as PNG or JPEG. Core has no drawing code of its own, so a backend
/// installs the factory that makes the off-screen renderers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ImageWriter.h"
#include "core/Ref.h"
#include "core/Renderer.h"
#include "core/Types.h"

namespace pollen {

class Node;

/// A renderer whose result can be read back: RGBA8 straight alpha, rows from the top.
class OffscreenRenderer : public Renderer {
public:
    virtual int getPixelsWide() const = 0;
    virtual int getPixelsHigh() const = 0;
    virtual const std::vector<uint8_t>& getPixels() const = 0;
};

/// Makes a renderer of w × h pixels that shows `designSize` points (origin bottom left).
using OffscreenRendererFactory =
    std::function<std::unique_ptr<OffscreenRenderer>(int w, int h, Size designSize)>;

class RenderTexture : public Ref {
public:
    /// Installed by a backend; an empty function removes it.
    static void setOffscreenRendererFactory(OffscreenRendererFactory factory);
    static bool hasOffscreenRendererFactory();

    /// A target of width × height points; its pixels are points × the content scale factor.
    /// Null (logged) when the size is not positive or no factory is installed.
    static RenderTexture* create(int width, int height);
    /// A target of exact pixel size showing `designSize` points.
    static RenderTexture* createWithPixels(int pixelsWide, int pixelsHigh, const Size& designSize);
    bool init(int pixelsWide, int pixelsHigh, const Size& designSize);

    /// Colour that `begin` clears to; opaque black unless set.
    void setClearColor(const Color4B& color) { m_clearColor = color; }
    const Color4B& getClearColor() const { return m_clearColor; }

    /// Clears the target; `visit` calls between `begin` and `end` draw into it.
    void begin();
    /// Draws `node` and its children where they sit in the world (their parents' transforms
    /// apply). Null is ignored.
    void visit(Node* node);
    void end();
    /// begin, visit(node), end.
    void renderNode(Node* node);

    /// Writes the pixels. A relative name goes into the writable folder; an absolute path is
    /// used as it is. False (logged) when writing fails.
    bool saveToFile(const std::string& path, ImageFormat format) const;
    /// The full path `saveToFile` writes for a name.
    static std::string resolveOutputPath(const std::string& path);

    int getPixelsWide() const;
    int getPixelsHigh() const;
    const std::vector<uint8_t>& getPixels() const;
    Renderer* getRenderer() const { return m_renderer.get(); }

private:
    std::unique_ptr<OffscreenRenderer> m_renderer;
    Color4B m_clearColor{0, 0, 0, 255};
    bool m_drawing = false;
};

}  // namespace pollen
