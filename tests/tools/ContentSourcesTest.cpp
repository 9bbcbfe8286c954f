// The generator's inputs: the frame list's pattern lines and the characters taken from the
// game's sources.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "content/Charset.h"
#include "content/FrameList.h"

namespace {

// The file-based tests write small inputs into a directory of their own, run the generator's
// readers over them and compare the result with values worked out by hand. TempDir has mkdtemp
// fill in the X's of a writable pattern, and its destructor removes the directory with all it
// holds, so one object must own each path and not be copied. The UTF-8 test works in memory.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/content-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() {
        int rc = std::system(("rm -rf '" + path + "'").c_str());
        (void)rc;
    }
    // The stream is a temporary that closes at the end of its statement, so the text is written
    // out before the path is returned. Using a name again replaces the file, as the malformed
    // cases do.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name, std::ios::binary) << text;
        return path + "/" + name;
    }
    std::string path;
};

TEST(FrameListTest, PatternLinesExpandNamesAndArguments) {
    TempDir dir;
    std::string file = dir.write("frames.txt",
                                 "# comment\n"
                                 "game_item_%02d.png 0-2 game_parts_2 20 20 item $n trim\n"
                                 "top_bg.png - file 320 568 top_bg  # trailing comment\n");
    std::vector<content::FrameSpec> frames;
    std::string error;
    ASSERT_TRUE(content::readFrameList(file, frames, error)) << error;
    // The comment line gives nothing, the range 0-2 includes both ends and gives three frames, and
    // the single name gives one.
    ASSERT_EQ(frames.size(), 4u);
    const char* names[] = {"game_item_00.png", "game_item_01.png", "game_item_02.png"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].name, names[i]);
        EXPECT_EQ(frames[i].number, i);
        // The $n in the line is replaced by each frame's own number.
        EXPECT_EQ(frames[i].arg(0), std::to_string(i));
        EXPECT_TRUE(frames[i].trim);
        EXPECT_EQ(frames[i].atlas, "game_parts_2");
    }
    EXPECT_EQ(frames[3].name, "top_bg.png");
    // A name without a range has -1, which keeps it apart from frame 0 of a range.
    EXPECT_EQ(frames[3].number, -1);
    EXPECT_DOUBLE_EQ(frames[3].height, 568);
    EXPECT_FALSE(frames[3].trim);
}

TEST(FrameListTest, MalformedLinesAreRefusedWithTheirLineNumber) {
    TempDir dir;
    // The first case puts a good line before the bad one, to show that lines count from 1 and that
    // the bad one is named. The second has a range that runs backwards.
    const std::pair<const char*, const char*> cases[] = {
        {"ok.png - a 1 1 k\nbad.png - a 1\n", ":2:"},
        {"x_%02d.png 5-3 a 1 1 k\n", ":1: bad range"},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<content::FrameSpec> frames;
        std::string error;
        EXPECT_FALSE(content::readFrameList(dir.write("f.txt", text), frames, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(CharsetTest, TakesStringLiteralsButNotCommentsOrEscapes) {
    TempDir dir;
    // Quoted text in both kinds of comment, then a quote as a character literal, which must not
    // open a string, and last a real string.
    dir.write("Label.cpp",
              "// \"コメント\"\n"
              "/* \"ブロック\" */\n"
              "const char q = '\"';\n"
              "auto a = \"ハニー\\n×%d\";\n");
    dir.write("notes.txt", "\"テキスト\"\n");
    content::Charset found;
    // One file read: notes.txt is not a source, though it holds quoted text.
    EXPECT_EQ(content::collectFromSources(dir.path, found), 1);
    for (char32_t c : {U'ハ', U'ニ', U'ー', U'×', U'%', U'd'}) EXPECT_EQ(found.count(c), 1u);
    // The n belongs to an escape, so neither it nor a line break is collected, while the d of %d
    // counts as an ordinary character.
    for (char32_t c : {U'コ', U'ブ', U'テ', U'n', U'\n'}) EXPECT_EQ(found.count(c), 0u);
}

TEST(CharsetTest, Utf8RoundTripsAndSkipsBrokenBytes) {
    std::string text = "A\xe3\x83\x8f\xff\xf0\x9f\x90\x9d";  // A, ハ, a stray byte, a bee
    std::vector<char32_t> decoded = content::decodeUtf8(text);
    // Nine bytes give three characters: one byte for A, three for the kana and four for the bee,
    // with the stray byte dropped. Encoding them again therefore gives eight bytes.
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[1], U'ハ');
    EXPECT_EQ(decoded[2], char32_t(0x1f41d));
    std::string again;
    for (char32_t c : decoded) again += content::encodeUtf8(c);
    EXPECT_EQ(again, "A\xe3\x83\x8f\xf0\x9f\x90\x9d");
}

}  // namespace
