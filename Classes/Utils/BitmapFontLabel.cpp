/*
 * Cuts bracketed stretches out of a string as inclusive index ranges and recolours the glyphs they
 * cover. setString fills m_ranges, then hands the cleaned text to LabelBMFont. updateLabel,
 * setColor and setHighlightColor each let their own change happen first and then call
 * applyHighlight, which repaints the glyphs from the ranges. Range indices count UTF-16 units of
 * the cleaned text, while the glyph list counts characters, so applyHighlight converts between the
 * two.
 */
#include "Utils/BitmapFontLabel.h"

#include "Utils/LabelCustomEntity.h"
#include "core/Sprite.h"

namespace {

constexpr char32_t OPEN_MARK = U'[';
constexpr char32_t CLOSE_MARK = U']';

// Characters from 0x10000 up need a surrogate pair in UTF-16, hence two units. Building and
// looking up ranges must both count this way.
int utf16Length(char32_t c) {
    return c >= 0x10000 ? 2 : 1;
}

}  // namespace

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fontFile) {
    return create(text, fontFile, AUTOMATIC_WIDTH, pollen::TEXT_ALIGNMENT_LEFT, pollen::Vec2());
}

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fontFile,
                                         float width, pollen::TextAlignment alignment,
                                         const pollen::Vec2& imageOffset) {
    BitmapFontLabel* label = pollen::createWith<BitmapFontLabel>([&](BitmapFontLabel* made) {
        return made->initWithString(text, fontFile, width, alignment, imageOffset);
    });
    if (!label) return nullptr;
    // The override also runs applyHighlight, so the default grey goes to ordinary glyphs only.
    label->setColor(DEFAULT_COLOR);
    return label;
}

BitmapFontLabel::BitmapFontLabel() : m_ranges(pollen::Array::create()) {}

void BitmapFontLabel::setString(const std::string& text) {
    setString(text, true);
}

void BitmapFontLabel::setString(const std::string& text, bool needUpdate) {
    // The ranges are rebuilt before the base class gets the text, so a label update made from
    // there already finds the new ones.
    m_ranges->removeAllObjects();
    // Every mark is taken out and none is counted, so the indices always match the shown text
    // even when the marks do not pair up.
    const std::u32string characters = utf8ToCodePoints(text);
    std::u32string cleaned;
    cleaned.reserve(characters.size());
    int n = 0;
    int start = -1;
    for (char32_t c : characters) {
        if (c == OPEN_MARK) {
            start = n;
        } else if (c == CLOSE_MARK) {
            // "a[bc]d" reaches the closing mark with start 1 and n 3, giving the range 1 to 2 and
            // the text "abcd". Empty brackets give no range, and a second opening mark simply
            // moves the start.
            if (start >= 0 && n - 1 >= start) {
                LabelCustomEntity* range = LabelCustomEntity::create();
                range->setStartIdx(start);
                range->setEndIdx(n - 1);
                m_ranges->addObject(range);
            }
            start = -1;
        } else {
            cleaned.push_back(c);
            n += utf16Length(c);
        }
    }
    LabelBMFont::setString(codePointsToUtf8(cleaned), needUpdate);
}

void BitmapFontLabel::updateLabel() {
    LabelBMFont::updateLabel();
    applyHighlight();
}

void BitmapFontLabel::setColor(const pollen::Color3B& color) {
    LabelBMFont::setColor(color);
    applyHighlight();
}

void BitmapFontLabel::setHighlightColor(const pollen::Color3B& color) {
    m_highlightColor = color;
    applyHighlight();
}

bool BitmapFontLabel::isHighlighted(int utf16Index) const {
    for (pollen::Ref* object : *m_ranges) {
        auto* range = static_cast<LabelCustomEntity*>(object);
        if (range->getStartIdx() <= utf16Index && utf16Index <= range->getEndIdx()) return true;
    }
    return false;
}

// One forward pass: character, utf16Index and current never step back, which relies on glyph
// indices rising and ranges standing in text order.
void BitmapFontLabel::applyHighlight() {
    // Glyphs go by the index of their character (newlines and glyph-less characters counted),
    // turned into UTF-16 units, so a line break never shifts the highlight.
    const unsigned int rangeCount = m_ranges->count();
    unsigned int current = 0;
    size_t character = 0;
    int utf16Index = 0;
    for (size_t k = 0; k < m_glyphs.size() && k < m_glyphIndex.size(); ++k) {
        const size_t target = static_cast<size_t>(m_glyphIndex[k]);
        while (character < target && character < m_characters.size()) {
            // After one character that takes two units, the glyph of character 1 gets utf16Index
            // 2.
            utf16Index += utf16Length(m_characters[character]);
            ++character;
        }
        // A range that ends before this glyph cannot cover a later one either, so it is passed for
        // good.
        while (current < rangeCount &&
               static_cast<LabelCustomEntity*>(m_ranges->objectAtIndex(current))->getEndIdx() <
                   utf16Index) {
            ++current;
        }
        bool highlighted = false;
        if (current < rangeCount) {
            auto* range = static_cast<LabelCustomEntity*>(m_ranges->objectAtIndex(current));
            highlighted = range->getStartIdx() <= utf16Index;
        }
        pollen::Sprite* glyph = m_glyphs[k];
        glyph->setColor(highlighted ? m_highlightColor : m_color);
        glyph->updateDisplayedColor(m_parentColor);
    }
}
