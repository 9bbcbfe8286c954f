#pragma once
/// A bitmap font read from an AngelCode BMFont text file (.fnt): line height, glyph rectangles
/// and advances, kerning pairs and the page pictures. Shared by all labels of one file
/// through a cache that holds one reference per file. Values are in pixels of the pages.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "core/Texture2D.h"
#include "core/Types.h"

namespace pollen {

struct BMFontGlyph {
    Rect rect;  ///< pixels, top-left origin in the page
    float xOffset = 0.f;
    float yOffset = 0.f;  ///< from the line's top down to the glyph's top
    float xAdvance = 0.f;
    int page = 0;
};

class BMFontConfiguration : public Ref {
public:
    /// The cached configuration of a .fnt file (resource name or full path), read on first
    /// use; null (logged) when the file is missing or has no glyphs.
    static BMFontConfiguration* createCached(const std::string& fntFile);
    static void purgeCache();

    /// Parses .fnt text; page files are looked up beside `fntPath`.
    bool initWithString(const std::string& text, const std::string& fntPath);

    float getLineHeight() const { return m_lineHeight; }
    float getBase() const { return m_base; }
    const std::string& getPath() const { return m_path; }
    /// Null when the font has no glyph for the character.
    const BMFontGlyph* glyphFor(char32_t c) const;
    /// Extra advance between two characters (usually negative); 0 without a pair.
    float kerningAmount(char32_t first, char32_t second) const;
    /// Null when the page is unknown or its picture is missing.
    Texture2D* getPageTexture(int page) const;
    /// True the first time a missing character is reported, so callers log it once.
    bool noteMissingGlyph(char32_t c);

private:
    std::string m_path;
    float m_lineHeight = 0.f;
    float m_base = 0.f;
    std::unordered_map<char32_t, BMFontGlyph> m_glyphs;
    std::unordered_map<uint64_t, float> m_kernings;
    std::map<int, RefPtr<Texture2D>> m_pages;
    std::set<char32_t> m_missingReported;
};

}  // namespace pollen
