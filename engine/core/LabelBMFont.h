#pragma once
/// Text drawn with a bitmap font (.fnt): one glyph Sprite child per character that the font
/// has, in text order, spaces included, newlines none. The glyph of the character at index i
/// (code points, newlines counted) carries tag i. The label holds its font configuration.
/// Colour set on the label is set on every glyph; opacity cascades to the glyphs.

#include <string>
#include <vector>

#include "core/BMFontConfiguration.h"
#include "core/Node.h"

namespace pollen {

class Sprite;

enum TextAlignment {
    TEXT_ALIGNMENT_LEFT = 0,
    TEXT_ALIGNMENT_CENTER = 1,
    TEXT_ALIGNMENT_RIGHT = 2,
};

class LabelBMFont : public Node {
public:
    static constexpr float AUTOMATIC_WIDTH = -1.f;

    /// Automatic width, left alignment, no offset. A missing font gives an empty label
    /// (logged), never null.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    /// `width` > 0 wraps lines at that width (points) and makes it the content width.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width,
                               TextAlignment alignment = TEXT_ALIGNMENT_LEFT,
                               const Vec2& imageOffset = Vec2());
    static LabelBMFont* create();

    LabelBMFont();
    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fntFile, float width,
                                TextAlignment alignment, const Vec2& imageOffset);

    // --- Text -------------------------------------------------------------------------------
    virtual void setString(const std::string& text);
    /// Without `needUpdate` the glyphs are left as they are until updateLabel.
    virtual void setString(const std::string& text, bool needUpdate);
    const std::string& getString() const { return m_string; }
    /// Rebuilds the glyphs from the text, reusing the glyph sprites already there.
    virtual void updateLabel();
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    BMFontConfiguration* getConfiguration() const { return m_config.get(); }
    void setWidth(float width);
    float getWidth() const { return m_width; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return m_alignment; }

    /// The text as code points (invalid UTF-8 bytes already replaced).
    const std::u32string& getCharacters() const { return m_characters; }
    /// The glyph sprite of the character at `index`, or null (newline, no glyph, out of range).
    Sprite* getGlyphAt(size_t index) const;
    /// Glyph sprites in text order.
    const std::vector<Sprite*>& getGlyphSprites() const { return m_glyphs; }

    // --- Colour -----------------------------------------------------------------------------
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

    bool getShownText(std::string& out) const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup = true) override;

    /// UTF-8 to code points; each invalid byte becomes U+FFFD and clears `*valid`.
    static std::u32string utf8ToCodePoints(const std::string& text, bool* valid = nullptr);
    static std::string codePointsToUtf8(const std::u32string& text);

protected:
    void refreshGlyphColors();

    RefPtr<BMFontConfiguration> m_config;
    std::string m_fntFile;
    std::string m_string;
    std::u32string m_characters;
    float m_width = AUTOMATIC_WIDTH;
    TextAlignment m_alignment = TEXT_ALIGNMENT_LEFT;
    Vec2 m_imageOffset;
    std::vector<Sprite*> m_glyphs;  ///< children, text order
    std::vector<int> m_glyphIndex;  ///< character index of each glyph
    Color3B m_parentColor;
    uint8_t m_parentOpacity = 255;
};

}  // namespace pollen
