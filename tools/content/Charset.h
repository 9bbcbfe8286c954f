#pragma once
/// The characters the game's texts use: UTF-8 string literals found in source folders, the
/// lines of a text list, printable ASCII and the kana blocks.

#include <set>
#include <string>
#include <vector>

namespace content {

using Charset = std::set<char32_t>;

/// Decodes UTF-8; malformed bytes are skipped.
std::vector<char32_t> decodeUtf8(const std::string& text);
std::string encodeUtf8(char32_t c);

/// Adds the characters of every string literal in the .cpp/.h files under `folder`
/// (recursively). Returns the number of files read; a missing folder reads none.
int collectFromSources(const std::string& folder, Charset& out);
/// Adds every character of a UTF-8 text file (line breaks excluded). False when unreadable.
bool collectFromTextFile(const std::string& path, Charset& out);
/// Printable ASCII, kana, the full-width forms and the common Japanese punctuation.
void addBaseCharacters(Charset& out);

}  // namespace content
