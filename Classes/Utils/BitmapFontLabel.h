#pragma once
/// The game's bitmap-font label: dark grey by default, and text written between "[" and "]"
/// drawn in a highlight colour with the marks themselves left out. Holds its ranges.

#include <string>

#include "core/LabelBMFont.h"
#include "core/RefArray.h"

class BitmapFontLabel : public pollen::LabelBMFont {
public:
    static constexpr pollen::Color3B DEFAULT_COLOR{51, 51, 51};
    static constexpr pollen::Color3B DEFAULT_HIGHLIGHT_COLOR{255, 51, 51};

    /// Automatic width, left alignment, no image offset.
    static BitmapFontLabel* create(const std::string& text, const std::string& fontFile);
    static BitmapFontLabel* create(const std::string& text, const std::string& fontFile,
                                   float width, pollen::TextAlignment alignment,
                                   const pollen::Vec2& imageOffset);

    BitmapFontLabel();
    ~BitmapFontLabel() override = default;

    void setString(const std::string& text) override;
    /// Takes the ranges out of the marks and gives the label the text without them.
    void setString(const std::string& text, bool needUpdate) override;
    void updateLabel() override;
    /// Ordinary glyphs take the colour; highlighted ones keep the highlight colour.
    void setColor(const pollen::Color3B& color) override;
    virtual const pollen::Color3B& getHighlightColor() const { return m_highlightColor; }
    virtual void setHighlightColor(const pollen::Color3B& color);

    /// The LabelCustomEntity ranges of the current text, in text order.
    pollen::Array* getRanges() const { return m_ranges.get(); }
    /// Whether the character at this UTF-16 index of the shown text is highlighted.
    bool isHighlighted(int utf16Index) const;

private:
    void applyHighlight();

    pollen::RefPtr<pollen::Array> m_ranges;
    pollen::Color3B m_highlightColor = DEFAULT_HIGHLIGHT_COLOR;
};
