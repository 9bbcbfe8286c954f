/*
 * Collects the set of code points a font has to cover. Source folders are walked recursively and
 * each matching file is scanned for string literals, while text files are taken line by line; both
 * routes end in addText, which decodes UTF-8 and drops control characters. Results are added to
 * the caller's set, so the collecting functions can be called in any order and repeats cost
 * nothing.
 */
#include "content/Charset.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace content {

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes: 110 means 1, 1110 means
        // 2, 11110 means 3. A stray continuation byte matches none of these and yields -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. For e3
        // 81 82 the value grows from 3 to 0xc1 to 0x3042.
        char32_t cp = extra == 0 ? c : (c & (0x3f >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3f);
        }
        if (!ok) {
            // Skips just the lead byte, so decoding resumes at the next one; in e3 41 the broken
            // e3 is dropped and the A is kept.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string encodeUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xc0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xe0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        s += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        s += static_cast<char>(0xf0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        s += static_cast<char>(0x80 | (c & 0x3f));
    }
    return s;
}

namespace {

void addText(const std::string& text, Charset& out) {
    for (char32_t c : decodeUtf8(text)) {
        if (c >= 0x20 && c != 0x7f) out.insert(c);
    }
}

/// String literals of one source text; comments and character literals are skipped.
void scanLiterals(const std::string& src, Charset& out) {
    // A single pass in which the construct that opens first wins: a // inside a string is consumed
    // by the string branch, and a quote inside a comment never opens a literal.
    size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) return;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) return;
            i += 2;
        } else if (c == '\'') {
            // Character literals are stepped over so that '"' does not start a string. A backslash
            // advances by two, which keeps '\'' from ending early, and stopping at the line end
            // confines an unpaired apostrophe to its line.
            ++i;
            while (i < src.size() && src[i] != '\'' && src[i] != '\n') i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '"') {
            std::string literal;
            ++i;
            while (i < src.size() && src[i] != '"' && src[i] != '\n') {
                if (src[i] == '\\' && i + 1 < src.size()) {
                    i += 2;  // escapes stand for control characters or quotes
                    continue;
                }
                literal += src[i++];
            }
            ++i;
            addText(literal, out);
        } else {
            ++i;
        }
    }
}

bool hasSourceExtension(const std::string& name) {
    for (const char* ext : {".cpp", ".h", ".hpp", ".cc"}) {
        size_t n = std::char_traits<char>::length(ext);
        // The name must be longer than the extension, so a file called just ".h" does not count.
        if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) return true;
    }
    return false;
}

int walk(const std::string& folder, Charset& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    // Names are copied and the handle closed before recursing, so deep trees do not hold one open
    // directory per level.
    closedir(dir);
    std::sort(names.begin(), names.end());
    int files = 0;
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        struct stat st;
        // An entry that cannot be examined, such as a dangling link, is passed over without ending
        // the walk.
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            files += walk(path, out);
        } else if (hasSourceExtension(name)) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            scanLiterals(text.str(), out);
            ++files;
        }
    }
    return files;
}

}  // namespace

int collectFromSources(const std::string& folder, Charset& out) {
    return walk(folder, out);
}

bool collectFromTextFile(const std::string& path, Charset& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Splitting at newline bytes cannot cut a character, since bytes of multi-byte UTF-8 sequences
    // are all 0x80 or above. A trailing carriage return is dropped by addText.
    std::string line;
    while (std::getline(in, line)) addText(line, out);
    return true;
}

void addBaseCharacters(Charset& out) {
    for (char32_t c = 0x20; c < 0x7f; ++c) out.insert(c);
    for (char32_t c = 0x3041; c <= 0x3093; ++c) out.insert(c);  // hiragana
    for (char32_t c = 0x30a1; c <= 0x30f6; ++c) out.insert(c);  // katakana
    out.insert(0x30fb);                                         // ・
    out.insert(0x30fc);                                         // ー
    // These mirror ASCII 0x21 to 0x7e at a fixed offset of 0xfee0; the full-width space lies
    // outside the range and comes from the list below as 0x3000.
    for (char32_t c = 0xff01; c <= 0xff5e; ++c) out.insert(c);  // full-width forms
    for (char32_t c :
         {0x3000, 0x3001, 0x3002, 0x300c, 0x300d, 0x300e, 0x300f, 0x3010, 0x3011, 0x301c,
          0x00d7, 0x203b, 0x2026, 0x2605, 0x2606, 0x25cb, 0x25cf, 0x2192, 0x266a, 0x00b7})
        out.insert(static_cast<char32_t>(c));
}

}  // namespace content
