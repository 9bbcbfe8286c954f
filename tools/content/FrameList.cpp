/*
 * Turns the text of a frame list into FrameSpec records, one for a plain line and one per number
 * for a line with a range. readFrameList cuts comments, splits the rest into words and, for a
 * range, copies the parsed record for each number, filling that number into the name and the
 * arguments through expand and replaceNumber. It appends to out, so records read before a bad line
 * stay there when it returns false.
 */
#include "content/FrameList.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace content {

std::string FrameSpec::arg(size_t i, const std::string& fallback) const {
    return i < args.size() ? args[i] : fallback;
}

namespace {

std::string expand(const std::string& pattern, int n) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), n);
    return buffer;
}

std::string replaceNumber(std::string text, int n) {
    size_t at;
    while ((at = text.find("$n")) != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

}  // namespace

bool readFrameList(const std::string& path, std::vector<FrameSpec>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream words(line);
        FrameSpec desc;
        std::string range;
        if (!(words >> desc.name)) continue;
        if (!(words >> range >> desc.atlas >> desc.width >> desc.height >> desc.kind)) {
            error = path + ":" + std::to_string(lineNo) + ": expected name range atlas w h kind";
            return false;
        }
        std::string word;
        while (words >> word) {
            // The word trim may stand anywhere after the kind and is kept out of args, so it does
            // not shift the positions that painters read with arg().
            if (word == "trim")
                desc.trim = true;
            else
                desc.args.push_back(word);
        }
        if (range == "-") {
            out.push_back(desc);
            continue;
        }
        int first = 0, last = -1;
        if (std::sscanf(range.c_str(), "%d-%d", &first, &last) != 2 || last < first) {
            error = path + ":" + std::to_string(lineNo) + ": bad range " + range;
            return false;
        }
        // The name game_item_%02d.png with the range 3-5 gives three records, numbered 3, 4 and 5,
        // the first named game_item_03.png.
        for (int n = first; n <= last; ++n) {
            FrameSpec one = desc;
            one.number = n;
            one.name = expand(desc.name, n);
            for (std::string& a : one.args) a = replaceNumber(a, n);
            out.push_back(one);
        }
    }
    return true;
}

}  // namespace content
