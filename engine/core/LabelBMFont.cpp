/*
 * Shows a string as sprites cut from a bitmap font's pages. The UTF-8 text is decoded to code
 * points; updateLabel then breaks them into lines, measures these and places the sprites, reusing
 * those of the previous layout. m_glyphs and m_glyphIndex run in parallel: a slot holds a sprite
 * and the index of its character in m_characters, in ascending order. Font metrics are divided by
 * the content scale to give points. Colour and opacity reach the sprites on their own path,
 * without a new layout.
 */
#include "core/LabelBMFont.h"

#include <algorithm>

#include "core/Director.h"
#include "core/Log.h"
#include "core/Sprite.h"

namespace pollen {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Layout divides by this value, so a factor of zero or less is replaced by 1.
float contentScale() {
    float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.f ? scale : 1.f;
}

/// Kana, kanji and full-width forms: a line may break before or after any of them.
bool breaksFreely(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Scales one channel by another, with 255 as one; the result is cut, not rounded: 200 * 128 / 255
// gives 100.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b / 255);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// UTF-8

std::u32string LabelBMFont::utf8ToCodePoints(const std::string& text, bool* valid) {
    // Decodes leniently: a malformed sequence costs one replacement character and one byte, and
    // decoding resumes at the next byte. The bytes C3 41 thus give U+FFFD and then "A". `valid`
    // may be null.
    std::u32string out;
    out.reserve(text.size());
    if (valid) *valid = true;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    auto bad = [&] {
        out.push_back(REPLACEMENT_CHARACTER);
        if (valid) *valid = false;
        ++i;
    };
    while (i < n) {
        unsigned char lead = s[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length;
        char32_t c;
        // The smallest value that needs this many bytes; anything below it is an overlong form. C0
        // 80 decodes to 0, under 0x80, and is refused.
        char32_t minimum;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            bad();
            continue;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end stays
        // inside the text.
        if (i + length > n) {
            bad();
            continue;
        }
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (!ok || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            bad();
            continue;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

// Encodes each code point in its shortest form, for example U+20AC as E2 82 AC. Surrogates become
// the replacement character; values past U+10FFFF match no branch and are left out.
std::string LabelBMFont::codePointsToUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0xD800 && c <= 0xDFFF) c = REPLACEMENT_CHARACTER;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c <= 0x10FFFF) {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Creation

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    return create(text, fntFile, AUTOMATIC_WIDTH, TEXT_ALIGNMENT_LEFT, Vec2());
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment, const Vec2& imageOffset) {
    return createWith<LabelBMFont>([&](LabelBMFont* label) {
        return label->initWithString(text, fntFile, width, alignment, imageOffset);
    });
}

LabelBMFont* LabelBMFont::create() {
    return createWithInit<LabelBMFont>();
}

LabelBMFont::LabelBMFont() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

bool LabelBMFont::init() {
    return initWithString("", "", AUTOMATIC_WIDTH, TEXT_ALIGNMENT_LEFT, Vec2());
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment, const Vec2& imageOffset) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    m_fntFile = fntFile;
    m_config = fntFile.empty() ? nullptr : BMFontConfiguration::createCached(fntFile);
    // A missing font does not fail the creation: the label exists with its text, and setFntFile
    // can still give it a font.
    if (!fntFile.empty() && !m_config) {
        log("LabelBMFont: font %s is missing; the label shows nothing", fntFile.c_str());
    }
    m_width = width;
    m_alignment = alignment;
    m_imageOffset = imageOffset;
    // Comes last because it runs the layout, which reads the font, width, alignment and image
    // offset set above.
    setString(text, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text and layout

void LabelBMFont::setString(const std::string& text) {
    setString(text, true);
}

// With needUpdate false only the text changes: the sprites and m_glyphIndex still describe the old
// one until something calls updateLabel.
void LabelBMFont::setString(const std::string& text, bool needUpdate) {
    bool valid = true;
    m_characters = utf8ToCodePoints(text, &valid);
    if (valid) {
        m_string = text;
    } else {
        // Re-encoded from the repaired characters, so m_string matches m_characters and holds
        // valid UTF-8.
        m_string = codePointsToUtf8(m_characters);
        log("LabelBMFont: invalid UTF-8 replaced in \"%s\"", m_string.c_str());
    }
    if (needUpdate) updateLabel();
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    // The name is remembered even when loading fails, so asking again for the same missing font
    // does nothing.
    if (fntFile == m_fntFile) return;
    m_fntFile = fntFile;
    m_config = BMFontConfiguration::createCached(fntFile);
    if (!m_config) log("LabelBMFont: font %s is missing; the label shows nothing", fntFile.c_str());
    updateLabel();
}

void LabelBMFont::setWidth(float width) {
    // A width of zero or less turns wrapping off; the block is then as wide as its longest line.
    m_width = width;
    updateLabel();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    updateLabel();
}

// The index counts code points of the text, not sprites. Newlines and characters without a glyph
// have no sprite and give null: for "a\nb" m_glyphIndex is {0, 2}, so index 1 finds nothing and
// index 2 gives the second sprite. The binary search relies on the ascending order.
Sprite* LabelBMFont::getGlyphAt(size_t index) const {
    auto it = std::lower_bound(m_glyphIndex.begin(), m_glyphIndex.end(), static_cast<int>(index));
    if (it == m_glyphIndex.end() || *it != static_cast<int>(index)) return nullptr;
    return m_glyphs[it - m_glyphIndex.begin()];
}

// Works in three passes: break the characters into lines, measure the lines, then place the
// sprites. Lines hold indices into m_characters, so each sprite can be traced back to its
// character. Without a font the passes yield no glyphs and a height of zero, and the old sprites
// are removed.
void LabelBMFont::updateLabel() {
    struct Line {
        std::vector<int> chars;
        bool wrapped = false;
    };
    std::vector<Line> lines(1);
    BMFontConfiguration* config = m_config.get();
    float scale = contentScale();
    bool wrap = m_width > 0.f;

    auto advanceOf = [&](int index) {
        const BMFontGlyph* glyph = config->glyphFor(m_characters[index]);
        return glyph ? glyph->xAdvance / scale : 0.f;
    };
    auto widthOf = [&](const std::vector<int>& chars, size_t from, size_t to) {
        float width = 0.f;
        for (size_t k = from; k < to; ++k) {
            // The first character takes no kerning, as its neighbour is on another line; the
            // placing loop does the same.
            if (k > from) {
                width += config->kerningAmount(m_characters[chars[k - 1]], m_characters[chars[k]]) /
                         scale;
            }
            width += advanceOf(chars[k]);
        }
        return width;
    };

    if (config) {
        float x = 0.f;
        for (size_t i = 0; i < m_characters.size(); ++i) {
            char32_t c = m_characters[i];
            if (c == '\n') {
                lines.emplace_back();
                x = 0.f;
                continue;
            }
            const BMFontGlyph* glyph = config->glyphFor(c);
            if (!glyph || !config->getPageTexture(glyph->page)) {
                if (c != REPLACEMENT_CHARACTER && config->noteMissingGlyph(c)) {
                    log("LabelBMFont: missing glyph U+%04X in font %s", static_cast<unsigned>(c),
                        m_fntFile.c_str());
                }
                // Skipped characters never enter a line, which is why the placing loop can use
                // glyph and page without checking them. Kerning then applies between the
                // neighbours that remain.
                continue;
            }
            std::vector<int>& current = lines.back().chars;
            float kerning = current.empty()
                                ? 0.f
                                : config->kerningAmount(m_characters[current.back()], c) / scale;
            float advance = glyph->xAdvance / scale;
            // A space never starts a wrap; it may hang over the edge and is left out of the line's
            // width later. An empty line takes any glyph, so one wider than m_width still gets
            // placed.
            if (wrap && !current.empty() && c != ' ' && x + kerning + advance > m_width) {
                auto breakableBefore = [&](size_t k) {
                    char32_t before = m_characters[current[k - 1]];
                    char32_t at = m_characters[current[k]];
                    return before == ' ' || breaksFreely(before) || breaksFreely(at);
                };
                char32_t last = m_characters[current.back()];
                // By default nothing is carried over and the line breaks right before c. With
                // width 50 and advances of 10, "ab cdef" overflows at "e": the search finds the
                // space, cut becomes 3, "cd" moves down and x restarts at 20. The search stops at
                // 1, so the old line always keeps a character.
                size_t cut = current.size();
                if (!(last == ' ' || breaksFreely(last) || breaksFreely(c))) {
                    // Carry the unfinished word over; a word longer than the line is cut.
                    for (size_t k = current.size() - 1; k >= 1; --k) {
                        if (breakableBefore(k)) {
                            cut = k;
                            break;
                        }
                    }
                }
                Line next;
                next.chars.assign(current.begin() + cut, current.end());
                current.erase(current.begin() + cut, current.end());
                lines.back().wrapped = true;
                // May reallocate `lines` and so invalidate `current`; from here on the line is
                // reached through lines.back().
                lines.push_back(std::move(next));
                x = widthOf(lines.back().chars, 0, lines.back().chars.size());
                // The character before c may have changed with the break, so the kerning is looked
                // up again.
                kerning =
                    lines.back().chars.empty()
                        ? 0.f
                        : config->kerningAmount(m_characters[lines.back().chars.back()], c) / scale;
            }
            lines.back().chars.push_back(static_cast<int>(i));
            x += kerning + advance;
        }
    }

    std::vector<float> lineWidths;
    float longest = 0.f;
    for (const Line& line : lines) {
        size_t end = line.chars.size();
        // Spaces where a line was wrapped would push centred and right-aligned text off.
        if (line.wrapped) {
            while (end > 0 && m_characters[line.chars[end - 1]] == ' ') --end;
        }
        float width = config ? widthOf(line.chars, 0, end) : 0.f;
        lineWidths.push_back(width);
        longest = std::max(longest, width);
    }

    float lineHeight = config ? config->getLineHeight() / scale : 0.f;
    // Empty text has no height, although `lines` always holds at least one line. A trailing
    // newline does count as a line.
    float totalHeight = m_characters.empty() || !config ? 0.f : lineHeight * lines.size();
    float blockWidth = wrap ? m_width : longest;

    size_t used = 0;
    std::vector<int> glyphIndex;
    for (size_t l = 0; l < lines.size() && config; ++l) {
        const Line& line = lines[l];
        float shift = 0.f;
        if (m_alignment == TEXT_ALIGNMENT_CENTER) shift = (blockWidth - lineWidths[l]) * 0.5f;
        if (m_alignment == TEXT_ALIGNMENT_RIGHT) shift = blockWidth - lineWidths[l];
        // y grows upwards, so the first line starts at the top: two lines of 20 have their tops at
        // 40 and 20.
        float top = totalHeight - lineHeight * l;
        float x = shift;
        for (size_t k = 0; k < line.chars.size(); ++k) {
            int index = line.chars[k];
            char32_t c = m_characters[index];
            const BMFontGlyph* glyph = config->glyphFor(c);
            if (k > 0) x += config->kerningAmount(m_characters[line.chars[k - 1]], c) / scale;
            // The image offset moves the rectangle within the page texture, not the glyph on
            // screen.
            Rect rect(glyph->rect.origin.x / scale + m_imageOffset.x,
                      glyph->rect.origin.y / scale + m_imageOffset.y,
                      glyph->rect.size.width / scale, glyph->rect.size.height / scale);
            Texture2D* page = config->getPageTexture(glyph->page);
            Sprite* sprite;
            // Sprites are reused by slot, whatever character they showed before, so texture,
            // rectangle, tag and visibility are all set again.
            if (used < m_glyphs.size()) {
                sprite = m_glyphs[used];
                sprite->setTexture(page);
                sprite->setTextureRect(rect);
                sprite->setTag(index);
                sprite->setVisible(true);
            } else {
                sprite = Sprite::createWithTexture(page, rect);
                addChild(sprite, 0, index);
                m_glyphs.push_back(sprite);
            }
            sprite->setColor(m_color);
            // The position is the sprite's centre. With x = 10, an offset of 2 and a width of 8 it
            // lands at 16; yOffset is measured down from the top of the line.
            sprite->setPosition(x + glyph->xOffset / scale + rect.size.width * 0.5f,
                                top - glyph->yOffset / scale - rect.size.height * 0.5f);
            glyphIndex.push_back(index);
            ++used;
            x += glyph->xAdvance / scale;
        }
    }
    while (m_glyphs.size() > used) {
        Sprite* extra = m_glyphs.back();
        m_glyphs.pop_back();
        // The base version is called on purpose: the slot is already gone from m_glyphs, and
        // m_glyphIndex still belongs to the old layout.
        Node::removeChild(extra, true);
    }
    m_glyphIndex = std::move(glyphIndex);
    setContentSize(Size(blockWidth, totalHeight));
    refreshGlyphColors();
}

// ---------------------------------------------------------------------------------------------
// Colour and opacity

void LabelBMFont::refreshGlyphColors() {
    // New and reused sprites take over the current parent tint and label opacity, which the layout
    // itself does not touch.
    for (Sprite* glyph : m_glyphs) {
        glyph->updateDisplayedColor(m_parentColor);
        glyph->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void LabelBMFont::setColor(const Color3B& color) {
    Node::setColor(color);
    m_color = color;
    for (Sprite* glyph : m_glyphs) glyph->setColor(color);
    // Recomputes from the remembered parent colour, so the tint from above survives a change of
    // the label's own colour.
    updateDisplayedColor(m_parentColor);
}

void LabelBMFont::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    m_opacity = opacity;
    updateDisplayedOpacity(m_parentOpacity);
}

void LabelBMFont::updateDisplayedColor(const Color3B& parentColor) {
    // Glyphs take the label's colour as their own, so the label's tint is not applied twice;
    // a glyph given another colour keeps it.
    m_parentColor = parentColor;
    m_displayedColor =
        Color3B(multiply(m_color.r, parentColor.r), multiply(m_color.g, parentColor.g),
                multiply(m_color.b, parentColor.b));
    for (Sprite* glyph : m_glyphs) glyph->updateDisplayedColor(parentColor);
}

void LabelBMFont::updateDisplayedOpacity(uint8_t parentOpacity) {
    m_parentOpacity = parentOpacity;
    m_displayedOpacity = multiply(m_opacity, parentOpacity);
    // Unlike colour, opacity goes to all children, not only glyphs, and already includes the
    // label's own value.
    for (Node* child : m_children) child->updateDisplayedOpacity(m_displayedOpacity);
}

void LabelBMFont::removeChild(Node* child, bool cleanup) {
    // Removing a glyph from outside must shrink both lists together, or getGlyphAt would pair
    // sprites with the wrong characters. The next layout makes up for the lost sprite.
    for (size_t k = 0; k < m_glyphs.size(); ++k) {
        if (m_glyphs[k] == child) {
            m_glyphs.erase(m_glyphs.begin() + k);
            m_glyphIndex.erase(m_glyphIndex.begin() + k);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void LabelBMFont::removeAllChildrenWithCleanup(bool cleanup) {
    // Both lists are emptied before the children go; the next layout then creates its sprites
    // anew.
    m_glyphs.clear();
    m_glyphIndex.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

bool LabelBMFont::getShownText(std::string& out) const {
    // The whole text, including characters for which the font has no glyph.
    out = m_string;
    return true;
}

}  // namespace pollen
