#pragma once
/// A layer filled with one colour and opacity (the game's veils and tints). It draws a solid
/// quad over its content rectangle.

#include "core/Layer.h"

namespace pollen {

class LayerColor : public Layer {
public:
    /// Transparent black, the window's size.
    static LayerColor* create();
    /// The window's size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer* renderer, const AffineTransform& toWorld) override;
};

}  // namespace pollen
